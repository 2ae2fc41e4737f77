// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "install/author.h"

#include <string>
#include <string_view>

namespace {

// Builds a fixed block of text from compile-time strings and writes it line by line, passing one
// RunStatus through every write and returning it.
constexpr std::string_view WebsiteAddress = NINESUM_WEBSITE;
constexpr std::string_view ContactNumber = NINESUM_CONTACT;
constexpr std::string_view EmailAddress = NINESUM_EMAIL;
constexpr std::string_view kRule = "----------------------------------------";

}  // namespace

RunStatus AuthorInformation() {
  // Each label becomes a std::string first, since append accepts a string_view.
  const std::string lines[] = {
      std::string("welcome to our website ").append(WebsiteAddress),
      std::string(kRule),
      std::string("腾讯扣扣：").append(ContactNumber),
      std::string("电子邮箱：").append(EmailAddress),
      std::string(kRule),
  };
  RunStatus status;
  // Entries carry no line feed; it is added here.
  for (const std::string& text : lines) WriteLine(status, text + "\n");
  return status;
}
