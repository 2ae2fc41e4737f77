// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Reads a checksum list line by line in bounded memory, whatever the list
// holds: a line longer than any sane list line is passed over to its end
// and handed back as overlong, never gathered.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

// Longer than any line a checksum tool writes for a path the kernel takes
// (PATH_MAX, escaped, plus the longest tag and digest).
inline constexpr std::size_t kMaxListLine = 64 * 1024;

struct ListLine {
  std::string text;  // without its line feed; empty when overlong
  bool overlong = false;
};

class ListReader {
 public:
  explicit ListReader(int fd);
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;

  // The next line; an empty optional-like end (value false) at the end of
  // the list. A read error is the Failure, without a subject.
  Result<bool> Next(ListLine& line);

 private:
  [[nodiscard]] Status Fill();
  // The line from begin_ to `end` (its line feed or the end of the list).
  void Take(ListLine& line, std::size_t end) const;

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
};
