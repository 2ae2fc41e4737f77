// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "base/quote.h"

namespace {

TEST(QuoteValue, EscapesWhatIsNotPrintable) {
  struct Case {
    std::string_view value;
    std::string_view quoted;
  } cases[] = {
      {"", R"("")"},
      {"yes", R"("yes")"},
      {" a b ", R"(" a b ")"},
      {"~!@#$%^&*()_+`-={}[]|:;'<>?,./", R"("~!@#$%^&*()_+`-={}[]|:;'<>?,./")"},
      // Quote and backslash, and the seven named control characters.
      {"\"", R"("\"")"},
      {"\\", R"("\\")"},
      {"a\\\"b", R"("a\\\"b")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      // Other C0 controls and DEL as \x.
      {std::string_view("\0", 1), R"("\x00")"},
      {"\x01\x1b\x1f\x7f", R"("\x01\x1b\x1f\x7f")"},
      // Printable non-ASCII stays as it is: letters, marks, numbers,
      // punctuation, symbols, U+FFFD itself.
      {"é中文𝄞", R"("é中文𝄞")"},
      {"e\xcc\x81", "\"e\xcc\x81\""},  // combining acute accent (Mn)
      {"٣½", R"("٣½")"},
      {"«€»", R"("«€»")"},
      {"😀", R"("😀")"},
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
      // C1 controls are neither below U+0020 nor DEL: \u form.
      {"\xc2\x80\xc2\x9f", R"("\u0080\u009f")"},
      // Spaces other than U+0020, separators, format characters.
      {"\xc2\xa0", R"("\u00a0")"},
      {"\xe3\x80\x80", R"("\u3000")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"\xe2\x80\x8b\xc2\xad", R"("\u200b\u00ad")"},
      {"\xef\xbb\xbf", R"("\ufeff")"},
      // Private use and unassigned code points, in and beyond the BMP.
      {"\xee\x80\x80", R"("\ue000")"},
      {"\xef\xbf\xbf", R"("\uffff")"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},
      {"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},
      {"\xf0\x9f\xbf\xbf", R"("\U0001ffff")"},
      // Bytes outside well-formed UTF-8, one \x each.
      {"\xff", R"("\xff")"},
      {"a\x80z", R"("a\x80z")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},                           // overlong '/'
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},                   // surrogate
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},           // above U+10FFFF
      {"\xe4\xb8", R"("\xe4\xb8")"},                           // truncated
      {"\xe4\xb8z", R"("\xe4\xb8z")"},                         // interrupted
      {"\xe4\xb8\xe4\xb8\xad", "\"\\xe4\\xb8\xe4\xb8\xad\""},  // resyncs on 中
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteValue(c.value), c.quoted) << c.quoted;
  }
}

// Names are quoted only when they would not show as themselves; a quote or
// backslash inside a name is no reason, a leading quote is.
TEST(QuoteNameIfNeeded, OnlyWhatWouldMislead) {
  struct Case {
    std::string_view name;
    std::string_view shown;
  } cases[] = {
      {"", R"("")"},  // an empty name must still show
      {"plain name.txt", "plain name.txt"},
      {"a\\b \"c\"", "a\\b \"c\""},
      {"é中文𝄞", "é中文𝄞"},
      {"a\nb", R"("a\nb")"},
      {"\t", R"("\t")"},
      {"\x1b[0m", R"("\x1b[0m")"},
      {"\x7f", R"("\x7f")"},
      {"\xc2\x85", R"("\u0085")"},  // NEL, a C1 control
      {"a\xe2\x80\xae"
       "b",
       R"("a\u202eb")"},  // right-to-left override
      {"\xff", R"("\xff")"},
      {"\"x", R"("\"x")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteNameIfNeeded(c.name), c.shown) << c.shown;
  }
}

}  // namespace
