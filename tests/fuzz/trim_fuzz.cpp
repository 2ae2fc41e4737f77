// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Trimming never reads outside its input, returns a view into it, is a
// fixed point of itself, and leaves no white-space character at an end;
// and the two scans, which skip runs of ASCII white space a word at a time,
// end exactly where the reference does, which decodes every character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/utf8.h"
#include "digest/trim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view trimmed = TrimWhiteSpace(input);
  if (trimmed.data() < input.data() || trimmed.data() + trimmed.size() > input.data() + input.size()) {
    std::abort();
  }
  if (TrimWhiteSpace(trimmed) != trimmed) std::abort();
  const std::string_view scanned = TrimTrailingWhiteSpace(TrimLeadingWhiteSpace(input));
  if (scanned.data() != trimmed.data() || scanned.size() != trimmed.size()) std::abort();
  Utf8Char first = DecodeUtf8(trimmed);
  Utf8Char last = DecodeLastUtf8(trimmed);
  if (first.length != 0 && IsWhiteSpace(first.code_point)) std::abort();
  if (last.length != 0 && IsWhiteSpace(last.code_point)) std::abort();
  return 0;
}
