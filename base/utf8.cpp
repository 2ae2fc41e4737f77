// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/utf8.h"

namespace {

struct LeadRule {
  unsigned char lead_min, lead_max;      // lead bytes this rule covers
  unsigned char second_min, second_max;  // allowed range of the second byte
  std::size_t length;
  char32_t lead_mask;
};

// The well-formed byte sequences of RFC 3629, table 3-7 of Unicode: the
// second byte's range is what rules out overlong forms, surrogates and
// code points above U+10FFFF.
// clang-format off
constexpr LeadRule kRules[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 2, 0x1F},
    {0xE0, 0xE0, 0xA0, 0xBF, 3, 0x0F},
    {0xE1, 0xEC, 0x80, 0xBF, 3, 0x0F},
    {0xED, 0xED, 0x80, 0x9F, 3, 0x0F},
    {0xEE, 0xEF, 0x80, 0xBF, 3, 0x0F},
    {0xF0, 0xF0, 0x90, 0xBF, 4, 0x07},
    {0xF1, 0xF3, 0x80, 0xBF, 4, 0x07},
    {0xF4, 0xF4, 0x80, 0x8F, 4, 0x07},
};
// clang-format on

constexpr Utf8Char kInvalid = {0, 0};

}  // namespace

Utf8Char DecodeUtf8(std::string_view bytes) {
  if (bytes.empty()) return kInvalid;
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  for (const LeadRule& rule : kRules) {
    if (lead < rule.lead_min || lead > rule.lead_max) continue;
    if (bytes.size() < rule.length) return kInvalid;
    auto second = static_cast<unsigned char>(bytes[1]);
    if (second < rule.second_min || second > rule.second_max) return kInvalid;
    char32_t cp = lead & rule.lead_mask;
    for (std::size_t i = 1; i < rule.length; ++i) {
      auto next = static_cast<unsigned char>(bytes[i]);
      if ((next & 0xC0) != 0x80) return kInvalid;
      cp = (cp << 6) | (next & 0x3F);
    }
    return {cp, rule.length};
  }
  return kInvalid;
}

Utf8Char DecodeLastUtf8(std::string_view bytes) {
  for (std::size_t length = 1; length <= 4 && length <= bytes.size(); ++length) {
    Utf8Char c = DecodeUtf8(bytes.substr(bytes.size() - length));
    if (c.length == length) return c;
  }
  return kInvalid;
}
