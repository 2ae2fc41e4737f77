// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Quoting arbitrary bytes: the result is one double-quoted, valid UTF-8
// string with no raw control character in it, and reading its escapes back
// gives exactly the bytes that went in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/quote.h"
#include "base/utf8.h"

namespace {

// Each input goes through QuoteValue, and the result is checked in two passes: DecodeUtf8 walks
// the whole quoted text character by character, then Unquote turns the body back into bytes to
// compare with the input. Unquote takes its hex digits from ReadHex and re-encodes code points
// with AppendUtf8. A failed check aborts, which the fuzzer reports as a crash; no state passes
// from one input to the next.
bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Digits are removed from `text` only on success, so a failed read leaves it as it was. "1f" gives
// 1 * 16 + 15 = 31; eight digits just fill 32 bits.
std::optional<char32_t> ReadHex(std::string_view& text, std::size_t digits) {
  if (text.size() < digits) return std::nullopt;
  char32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;  // uppercase digits are not written
    value = value * 16 + static_cast<char32_t>(digit);
  }
  text.remove_prefix(digits);
  return value;
}

// The bytes that the body of a quoted string (between the quotes) stands for.
std::optional<std::string> Unquote(std::string_view body) {
  // The two strings run in parallel: 'n' is at index 5 here, and index 5 of kChars is the newline.
  static constexpr std::string_view kLetters = "\"\\abfnrtv";
  static constexpr std::string_view kChars = "\"\\\a\b\f\n\r\t\v";
  std::string out;
  while (!body.empty()) {
    char c = body.front();
    body.remove_prefix(1);
    if (c == '"') return std::nullopt;  // an unescaped quote inside
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    if (body.empty()) return std::nullopt;
    char kind = body.front();
    body.remove_prefix(1);
    std::size_t letter = kLetters.find(kind);
    std::optional<char32_t> value;
    if (letter != std::string_view::npos) {
      out.push_back(kChars[letter]);
    } else if (kind == 'x' && (value = ReadHex(body, 2))) {
      out.push_back(static_cast<char>(*value));
    } else if ((kind == 'u' && (value = ReadHex(body, 4))) ||
               (kind == 'U' && (value = ReadHex(body, 8)) && *value <= 0x10FFFF)) {
      AppendUtf8(out, *value);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string quoted = QuoteValue(input);
  // The size test comes first because a lone quote is both front and back, and `size() - 2` below
  // would wrap.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') std::abort();
  for (std::string_view rest = quoted; !rest.empty();) {
    Utf8Char c = DecodeUtf8(rest);
    // A zero length must stop here, or `rest` would never shrink and the loop would not end.
    if (c.length == 0 || IsControl(c.code_point)) std::abort();
    rest.remove_prefix(c.length);
  }
  std::optional<std::string> original = Unquote(std::string_view(quoted).substr(1, quoted.size() - 2));
  if (!original || *original != input) std::abort();
  return 0;
}
