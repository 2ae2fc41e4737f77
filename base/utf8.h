// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Strict UTF-8 decoding (RFC 3629): shortest form only, no surrogates,
// nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

struct Utf8Char {
  char32_t code_point;
  std::size_t length;  // 0 when the bytes do not begin a well-formed sequence
};

// Decodes the sequence at the start of `bytes`.
Utf8Char DecodeUtf8(std::string_view bytes);

// Decodes the well-formed sequence that ends exactly at the end of `bytes`,
// if there is one (length 0 otherwise).
Utf8Char DecodeLastUtf8(std::string_view bytes);
