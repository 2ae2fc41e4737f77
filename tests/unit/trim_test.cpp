// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "digest/trim.h"

namespace {

struct Case {
  std::string input;
  std::string trimmed;
};

// Byte-level cases: which characters count as white space, and how the
// front and back scans treat bytes that are not well-formed UTF-8.
// clang-format off
const Case kCases[] = {
    {"", ""},
    {"\n", ""},
    {" \t\r\n\v\f \r\n", ""},
    {"abc\n", "abc"},
    {"\r\nabc\r\n", "abc"},
    {"\t\v\fa b\f\v\t", "a b"},
    {std::string("\0abc\0", 5), std::string("\0abc\0", 5)},     // NUL is not white space
    {"\x1c\x1d\x1e\x1f" "a", "\x1c\x1d\x1e\x1f" "a"},            // nor are the separators
    {"\xc2\xa0" "a\xc2\xa0", "a"},                               // U+00A0 at both ends
    {"\xc2\x85" "a\xc2\x85", "a"},                               // U+0085
    {"\xa0" "a\xa0", "\xa0" "a\xa0"},                            // lone bytes are invalid
    {"\x85" " a", "\x85" " a"},
    {"\xef\xbb\xbf" "a", "\xef\xbb\xbf" "a"},                    // BOM stays
    {"\xe2\x80\x8b" "a\xe2\x80\x8b", "\xe2\x80\x8b" "a\xe2\x80\x8b"},  // U+200B stays
    {"\xe1\xa0\x8e" "a", "\xe1\xa0\x8e" "a"},                    // U+180E stays
    {"\xe1\x9a\x80" "a\xe3\x80\x80", "a"},                       // U+1680, U+3000
    {"\xe2\x80\x80\xe2\x80\x8a" "a\xe2\x80\xa8\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\x9f", "a"},
    {"a \xe2", "a \xe2"},                                        // truncated sequence stops the back scan
    {"\xe2\x80 a", "\xe2\x80 a"},                                // and the front scan
    {"\xf0\xe2\x80\x80", "\xf0"},                                // back: U+2000 ends exactly at the end
    {"\xe0\x80\xa0" "a", "\xe0\x80\xa0" "a"},                    // overlong space is no space
    {"a\xc0\xa0", "a\xc0\xa0"},
    {" a \xff b ", "a \xff b"},                                  // inside bytes are never looked at
};
// clang-format on

TEST(TrimWhiteSpace, ByteCases) {
  for (const Case& c : kCases) {
    EXPECT_EQ(std::string(TrimWhiteSpace(c.input)), c.trimmed) << testing::PrintToString(c.input);
  }
}

TEST(TrimWhiteSpace, ResultIsAViewIntoTheInput) {
  std::string input = "  payload\n";
  std::string_view trimmed = TrimWhiteSpace(input);
  EXPECT_EQ(trimmed.data(), input.data() + 2);
  EXPECT_EQ(trimmed.size(), 7u);
}

// The offset and size of `part` within `whole`, to compare views.
std::pair<std::ptrdiff_t, std::size_t> Place(std::string_view part, const std::string& whole) {
  return {part.data() - whole.data(), part.size()};
}

// The scans skip runs of ASCII white space several bytes at a time. Against
// the reference, which decodes every character: every byte value, alone
// and as the last byte of a sequence that may be white space, at every
// offset of runs longer than the bytes taken at once, at either end.
TEST(TrimScans, AgreeWithTheReferenceAroundEveryByte) {
  const std::string runs[] = {std::string(19, ' '), "\t\n\v\f\r \t\n\v\f\r \t\n\v\f\r  \t"};
  const std::string leads[] = {"", "\xc2", "\xe1\x9a", "\xe2\x80", "\xe2\x81", "\xe3\x80"};
  for (const std::string& run : runs) {
    for (const std::string& lead : leads) {
      for (int value = 0; value < 256; ++value) {
        const std::string odd = lead + static_cast<char>(value);
        for (std::size_t at = 0; at <= run.size(); ++at) {
          const std::string spaced = run.substr(0, at) + odd + run.substr(at);
          const std::string front = spaced + "x", back = "x" + spaced;
          SCOPED_TRACE(testing::PrintToString(spaced));
          EXPECT_EQ(Place(TrimLeadingWhiteSpace(front), front), Place(TrimWhiteSpace(front), front));
          EXPECT_EQ(Place(TrimTrailingWhiteSpace(back), back), Place(TrimWhiteSpace(back), back));
        }
      }
    }
  }
}

TEST(IsWhiteSpace, ExactlyTheTwentyFiveCodePoints) {
  int count = 0;
  for (char32_t cp = 0; cp < 0x110000; ++cp) count += IsWhiteSpace(cp);
  EXPECT_EQ(count, 25);
}

}  // namespace
