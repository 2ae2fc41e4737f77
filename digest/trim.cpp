// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/trim.h"

#include "base/utf8.h"

bool IsWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000;
}

std::string_view TrimLeadingWhiteSpace(std::string_view input) {
  for (;;) {
    Utf8Char c = DecodeUtf8(input);
    if (c.length == 0 || !IsWhiteSpace(c.code_point)) return input;
    input.remove_prefix(c.length);
  }
}

std::string_view TrimTrailingWhiteSpace(std::string_view input) {
  for (;;) {
    Utf8Char c = DecodeLastUtf8(input);
    if (c.length == 0 || !IsWhiteSpace(c.code_point)) return input;
    input.remove_suffix(c.length);
  }
}

std::string_view TrimWhiteSpace(std::string_view input) {
  return TrimTrailingWhiteSpace(TrimLeadingWhiteSpace(input));
}
