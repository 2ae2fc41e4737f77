// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The element pattern language: what is a pattern, which elements are
// well-formed, and what each construct matches.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "digest/pattern.h"

namespace {

TEST(IsPattern, OnlyTheFourSpecialBytesMakeAPattern) {
  for (const char* literal : {"", "abc", "]", "a-b", "^x", "!x", "~", "{a,b}", "$HOME", "-", "a/b"}) {
    EXPECT_FALSE(IsPattern(literal)) << literal;
  }
  for (const char* pattern : {"*", "a?", "x[1]", "a\\b", "dir/*.c", "\\"}) {
    EXPECT_TRUE(IsPattern(pattern)) << pattern;
  }
}

TEST(IsWellFormedElement, MalformedForms) {
  const char* const kMalformed[] = {
      "[",               // set never closed
      "[a",              //
      "[a-z",            //
      "x[^",             //
      "[\\]",            // the escaped bracket is a member, so the set stays open
      "[]",              // closing bracket where a member is due
      "[]a]",            //
      "[^]",             //
      "[-a]",            // hyphen where a member is due
      "[^-a]",           //
      "[a-]",            //
      "[a--b]",          //
      "[a-b-c]",         // hyphen directly after a complete range
      "\\",              // backslash as the last byte
      "a\\",             //
      "[\\",             //
      "[a\\",            //
      "[\xff]",          // member not well-formed UTF-8
      "[a-\xff]",        //
      "[\\\xff]",        //
      "[\xc3]",          // truncated two-byte sequence
      "[\xc0\xaf]",      // overlong form
      "[\xed\xa0\x80]",  // surrogate
  };
  for (const char* element : kMalformed) {
    EXPECT_FALSE(IsWellFormedElement(element)) << element;
    EXPECT_FALSE(MatchPattern(element, element)) << element;
  }
}

TEST(IsWellFormedElement, WellFormedForms) {
  const char* const kWellFormed[] = {
      "",      "abc",    "]",        "a]b",  "-",    "^",     "[z-a]", "[\\-]",  "[\\]]", "[\\\\]", "[!]",
      "[*?[]", "[ab-c]", "[a-b]c-d", "[^^]", "[a^]", "[é-ü]", "\xff",  "\\\xff", "\\*",   "a\\b",   "***",
  };
  for (const char* element : kWellFormed) EXPECT_TRUE(IsWellFormedElement(element)) << element;
}

struct MatchCase {
  std::string element;
  std::string name;
  bool match;
};

// clang-format off
const MatchCase kMatchCases[] = {
    // Plain bytes.
    {"abc", "abc", true},
    {"abc", "abd", false},
    {"abc", "ab", false},
    {"abc", "abcd", false},
    {"", "", true},
    {"", "a", false},
    {"]-^!~{}$", "]-^!~{}$", true},
    // Asterisks: any run of bytes within the name, hidden names included.
    {"*", "", true},
    {"*", ".hidden", true},
    {"**", "ab", true},
    {"*.c", "a.c", true},
    {"*.c", ".x.c", true},
    {"*.c", "a.h", false},
    {"*.c", "a.c.h", false},
    {"a*", "a", true},
    {"a*", "ba", false},
    {"*a", "aaa", true},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "acb", false},
    {"*a*a*b", "aaab", true},
    // Question mark: one character, which may be several bytes.
    {"?", "a", true},
    {"?", "", false},
    {"?", "ab", false},
    {"?", "é", true},
    {"?", "€", true},
    {"?", "\xf0\x9f\x98\x80", true},
    {"?", "\xff", true},            // a stray byte is one character
    {"?", "\xff\xff", false},
    {"?", "\xe2\x82", false},       // truncated sequence: two characters
    {"??", "\xe2\x82", true},
    {"a?c", "a/c", true},
    // Sets and ranges.
    {"[abc]", "b", true},
    {"[abc]", "d", false},
    {"[a-z]*", "hello", true},
    {"[a-z]*", "Hello", false},
    {"[a-z]*", "é", false},
    {"[z-a]", "a", false},
    {"[z-a]", "m", false},
    {"[é]*", "éa", true},
    {"[é]*", "e", false},
    {"[α-ω]", "β", true},
    {"[α-ω]", "a", false},
    {"[\xf0\x9f\x98\x80]", "\xf0\x9f\x98\x80", true},
    {"[\xef\xbf\xbd]", "\xff", true},   // a stray byte compares as U+FFFD
    {"[a-z]", "\xff", false},
    // Ranges written out of order, overlapping, touching or empty.
    {"[x-zb-da-c]", "d", true},
    {"[x-zb-da-c]", "e", false},
    {"[x-zb-da-c]", "y", true},
    {"[a-bc-d]", "c", true},
    {"[z-aq]", "q", true},
    {"[z-aq]", "m", false},
    {"[x-z\\-a-c]", "-", true},
    {"[x-z\\-a-c]", "w", false},
    {"[^x-za-c]", "m", true},
    {"[^x-za-c]", "y", false},
    {"[^x-za-c]", "a", false},
    {"[\xf0\x9f\x98\x80-\xf4\x8f\xbf\xbf" "a]", "\xf4\x8f\xbf\xbf", true},  // U+10FFFF
    {"[\xf0\x9f\x98\x80-\xf4\x8f\xbf\xbf" "a]", "b", false},
    // Negation by caret only; the exclamation mark is a member.
    {"[^a]*", "b", true},
    {"[^a]*", "a", false},
    {"[^a]*", "", false},
    {"[^a]*", "\xffx", true},
    {"[^a-c]", "é", true},
    {"[!a]*", "!x", true},
    {"[!a]*", "ax", true},
    {"[!a]*", "bx", false},
    {"[^^]", "^", false},
    {"[a^]", "^", true},
    // Specials inside a set are members; escapes give hyphen, bracket, backslash.
    {"[*?[!]", "*", true},
    {"[*?[!]", "?", true},
    {"[*?[!]", "[", true},
    {"[*?[!]", "x", false},
    {"[\\-]", "-", true},
    {"[a\\-z]", "-", true},
    {"[a\\-z]", "b", false},
    {"[\\]]", "]", true},
    {"[\\\\]", "\\", true},
    {"[\\a-\\c]", "b", true},
    // Backslash escapes outside sets.
    {"\\*", "*", true},
    {"\\*", "a", false},
    {"a\\*b", "a*b", true},
    {"a\\*b", "aXb", false},
    {"\\?", "?", true},
    {"\\?", "x", false},
    {"\\[", "[", true},
    {"a\\b", "ab", true},
    {"\\\xff", "\xff", true},
    {"x[1]", "x1", true},
    {"x[1]", "x[1]", false},
    {"x[[]1]", "x[1]", true},
    {"x\\[1]", "x[1]", true},
    // Asterisk offsets count bytes, so a body may start inside a character.
    {"*\xa9", "é", true},
    {"*\x82\xac", "€", true},
    // Segments are placed at their first fit and never moved back. Here the
    // question mark takes all of "€", leaving no 0xAC byte for the last
    // segment; a backtracking matcher would let the question mark take
    // the lone 0x82 byte instead and answer match.
    {"*?*\xac" "x", "\xe2\x82\xac" "x", false},
    {"*?\xac" "x", "\xe2\x82\xac" "x", true},  // one body: the offsets do find it
    // The last segment takes the first offset that ends the name.
    {"*ab", "abab", true},
    {"a*ab", "ab", false},
};
// clang-format on

TEST(MatchPattern, Table) {
  for (const MatchCase& c : kMatchCases) {
    EXPECT_EQ(MatchPattern(c.element, c.name), c.match) << "element: " << c.element << "  name: " << c.name;
  }
}

// A set of thousands of separate ranges, written from the top down: every
// code point of the span must land on the right side of each boundary.
TEST(MatchPattern, SetOfManyRanges) {
  auto utf8 = [](char32_t c) {  // one to three bytes: enough below U+10000
    std::string bytes;
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
    } else {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    bytes += static_cast<char>(0x80 | (c & 0x3F));
    return bytes;
  };
  // Ranges [4k, 4k+1] for code points 0x100 to 0x2100.
  std::string element = "[";
  for (char32_t c = 0x20FC; c >= 0x100; c -= 4) element += utf8(c) + "-" + utf8(c + 1);
  element += "]";
  const std::optional<CompiledElement> compiled = CompileElement(element);
  ASSERT_TRUE(compiled.has_value());
  for (char32_t c = 0xF0; c < 0x2110; ++c) {
    const bool in = c >= 0x100 && c <= 0x20FD && c % 4 < 2;
    EXPECT_EQ(MatchCompiled(*compiled, utf8(c)), in) << std::hex << static_cast<unsigned>(c);
  }
}

TEST(MatchPattern, ManyAsterisksAgainstALongNameStayLinear) {
  // With backtracking, each of the 2000 asterisks could retry every offset.
  std::string element;
  for (int i = 0; i < 2000; ++i) element += "*a";
  element += "*b";
  const std::string name(100000, 'a');
  EXPECT_FALSE(MatchPattern(element, name));
  EXPECT_TRUE(MatchPattern(element, name + "b"));
}

}  // namespace
