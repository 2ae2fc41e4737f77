// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/quote.h"

#include <utf8proc.h>

#include "base/utf8.h"

namespace {

struct NamedEscape {
  char32_t code_point;
  char letter;
};

// Characters written as a backslash and one letter (or themselves).
constexpr NamedEscape kNamedEscapes[] = {
    {'"', '"'}, {'\\', '\\'}, {'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}, {'\v', 'v'},
};

constexpr char kHexDigits[] = "0123456789abcdef";

// Printable: a letter, mark, number, punctuation or symbol, or the ASCII
// space. Other spaces, format characters, private-use and unassigned code
// points are escaped so that the message shows exactly what was typed.
bool IsPrintable(char32_t cp) {
  if (cp == U' ') return true;
  utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_SO;
}

// A backslash, `marker`, and `digits` lowercase hex digits of `value`.
void AppendHexEscape(std::string& out, char marker, char32_t value, int digits) {
  out.push_back('\\');
  out.push_back(marker);
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(value >> shift) & 0xF]);
  }
}

void AppendCharacter(std::string& out, char32_t cp, std::string_view encoded) {
  for (const NamedEscape& escape : kNamedEscapes) {
    if (escape.code_point == cp) {
      out.push_back('\\');
      out.push_back(escape.letter);
      return;
    }
  }
  if (IsPrintable(cp)) {
    out.append(encoded);
  } else if (cp < 0x20 || cp == 0x7F) {
    AppendHexEscape(out, 'x', cp, 2);
  } else if (cp <= 0xFFFF) {
    AppendHexEscape(out, 'u', cp, 4);
  } else {
    AppendHexEscape(out, 'U', cp, 8);
  }
}

// True when `name` would show something other than its own characters: a
// control or otherwise unprintable character, a byte outside well-formed
// UTF-8, or a leading double quote that would pass for quoting; and the
// empty name.
bool NeedsQuoting(std::string_view name) {
  // An empty name would show as nothing at all.
  if (name.empty() || name.starts_with('"')) return true;
  while (!name.empty()) {
    Utf8Char c = DecodeUtf8(name);
    if (c.length == 0 || !IsPrintable(c.code_point)) return true;
    name.remove_prefix(c.length);
  }
  return false;
}

}  // namespace

std::string QuoteValue(std::string_view value) {
  std::string quoted = "\"";
  while (!value.empty()) {
    Utf8Char c = DecodeUtf8(value);
    if (c.length == 0) {
      // A byte that does not begin a well-formed sequence is shown alone;
      // decoding resumes at the next byte.
      AppendHexEscape(quoted, 'x', static_cast<unsigned char>(value[0]), 2);
      value.remove_prefix(1);
      continue;
    }
    AppendCharacter(quoted, c.code_point, value.substr(0, c.length));
    value.remove_prefix(c.length);
  }
  quoted.push_back('"');
  return quoted;
}

std::string QuoteNameIfNeeded(std::string_view name) {
  return NeedsQuoting(name) ? QuoteValue(name) : std::string(name);
}
