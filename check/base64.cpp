// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/base64.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Converts digests between base64 and lowercase hex, decoding through an inverse table built at
// compile time and encoding by regrouping bytes in threes.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kHexDigits = "0123456789abcdef";

// Each character's six bits, or -1 for a character outside the alphabet.
constexpr std::array<int, 256> kValues = [] {
  std::array<int, 256> values{};
  values.fill(-1);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
  return values;
}();

int ValueOf(char c) { return kValues[static_cast<unsigned char>(c)]; }

}  // namespace

std::optional<std::string> Base64ToHex(std::string_view text) {
  // Past this check the text has at least four characters, so the padding scan stays inside it.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && text[text.size() - 1 - padding] == '=') ++padding;
  std::string hex;
  std::uint32_t bits = 0;
  int held = 0;
  // At most two '=' were cut off; one left in the text has no value and is refused.
  for (char c : text.substr(0, text.size() - padding)) {
    const int value = ValueOf(c);
    if (value < 0) return std::nullopt;
    // Older bits may shift out at the top, since at most 12 are still pending: "/w==" gives 63
    // then 48, so byte 0xff with four zero bits left.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      const unsigned byte = (bits >> held) & 0xFFu;
      hex.push_back(kHexDigits[byte >> 4]);
      hex.push_back(kHexDigits[byte & 0xFu]);
    }
  }
  // The bits left over pad the last byte out: canonical text has them 0.
  if ((bits & ((1u << held) - 1)) != 0) return std::nullopt;
  return hex;
}

std::string HexToBase64(std::string_view hex) {
  std::vector<unsigned> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<unsigned>(kHexDigits.find(hex[i]) << 4 | kHexDigits.find(hex[i + 1])));
  }
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t quantum = 0;
    // Absent bytes count as zero, which keeps the unused bits zero as decoding demands.
    for (std::size_t k = 0; k < 3; ++k) quantum = (quantum << 8) | (k < n ? bytes[i + k] : 0u);
    // n bytes fill n + 1 characters: 0xff alone makes quantum 0xff0000, hence "/w==".
    for (std::size_t k = 0; k < 4; ++k) text.push_back(k <= n ? kAlphabet[(quantum >> (18 - 6 * k)) & 0x3Fu] : '=');
  }
  return text;
}
