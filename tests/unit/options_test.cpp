// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cmd/options.h"

namespace {

using Args = std::vector<std::string_view>;
using Strings = std::vector<std::string>;

// The list holds only what follows the program name, so its first element is already read as an
// option or operand.
ParseResult Parse(const Args& args) { return ParseOptions(args); }

// Brackets keep empty arguments and inner blanks visible in a failure: {"-install", ""} prints as
// "[-install] [] ", which a plain join would hide.
std::string Describe(const Args& args) {
  std::string text;
  for (std::string_view arg : args) text.append("[").append(arg).append("] ");
  return text;
}

// Command lines that parse: the values and operands they leave.
TEST(ParseOptions, ValuesAndOperands) {
  // Each row states the full result, so a row about one option also checks that the other keeps
  // its default.
  struct Case {
    Args args;
    // False is also the value when the option is absent, so only a row such as {"-author",
    // "-author=false"} proves that a false word overwrites an earlier true.
    bool author;
    // Empty stands for both "not given" and "given as empty"; {"-install=a", "-install="} shows
    // that the later empty value replaces "a".
    std::string install;
    // What is left once option parsing stops, in order. A "--" that ends the options is dropped,
    // so {"--", "--"} leaves one, while in {"-install", "--", "op"} the first "--" is the option's
    // value and "op" ends the parsing.
    Strings operands;
  } cases[] = {
      {{}, false, "", {}},
      // Both spellings, attached true and false words, last one wins.
      {{"-author"}, true, "", {}},
      {{"--author"}, true, "", {}},
      {{"-author=true"}, true, "", {}},
      {{"-author=1"}, true, "", {}},
      {{"--author=T"}, true, "", {}},
      {{"-author=TRUE"}, true, "", {}},
      {{"-author=True"}, true, "", {}},
      {{"-author=t"}, true, "", {}},
      {{"-author=false"}, false, "", {}},
      {{"-author=0"}, false, "", {}},
      {{"-author=f", "-author=F"}, false, "", {}},
      {{"-author=False", "-author=FALSE"}, false, "", {}},
      {{"-author", "-author=false"}, false, "", {}},
      {{"-author=false", "--author"}, true, "", {}},
      // A boolean never takes the next argument: "false" ends the options.
      {{"-author", "false", "-install", "x"}, true, "", {"false", "-install", "x"}},
      // The string option: attached or next argument, whatever it holds.
      {{"-install", "dir"}, false, "dir", {}},
      {{"-install=dir"}, false, "dir", {}},
      {{"--install", "dir"}, false, "dir", {}},
      {{"--install=dir"}, false, "dir", {}},
      {{"-install=a=b"}, false, "a=b", {}},
      {{"-install="}, false, "", {}},
      {{"-install", "-author"}, false, "-author", {}},
      {{"-install", "-h"}, false, "-h", {}},
      {{"-install", "--", "op"}, false, "--", {"op"}},
      {{"-install", ""}, false, "", {}},
      {{"-install", "a", "-install", "b"}, false, "b", {}},
      {{"-install=a", "-install="}, false, "", {}},
      {{"-install", "d", "-author", "md5sum", "x"}, true, "d", {"md5sum", "x"}},
      // Where option parsing stops.
      {{"--", "-author"}, false, "", {"-author"}},
      {{"--", "--"}, false, "", {"--"}},
      {{"-author", "--"}, true, "", {}},
      {{"-"}, false, "", {"-"}},
      {{"-", "-author"}, false, "", {"-", "-author"}},
      {{"file", "-author"}, false, "", {"file", "-author"}},
      {{"", "-author"}, false, "", {"", "-author"}},
      {{"-author", "", "-h"}, true, "", {"", "-h"}},
      {{"sha256sum", "a b", "*.txt"}, false, "", {"sha256sum", "a b", "*.txt"}},
  };
  for (const Case& c : cases) {
    ParseResult r = Parse(c.args);
    SCOPED_TRACE(Describe(c.args));
    // Fatal, unlike the checks below, because the options mean nothing unless the parse succeeded;
    // the parser's message then shows why it stopped. A failure here also skips the remaining
    // rows.
    ASSERT_EQ(r.outcome, ParseOutcome::kRun) << r.message;
    EXPECT_EQ(r.options.author, c.author);
    EXPECT_EQ(r.options.install, c.install);
    EXPECT_EQ(r.options.operands, c.operands);
  }
}

// Help requests win over earlier options and stop at once, whatever follows.
TEST(ParseOptions, HelpRequests) {
  // Position decides between help and error: "-h" before "-x" gives help, while "-x" before "-h"
  // is in the error table. A value attached to a help option, as in "-help=x", is accepted and has
  // no effect.
  const Args cases[] = {
      {"-h"},
      {"-help"},
      {"--h"},
      {"--help"},
      {"-help=x"},
      {"-h="},
      {"-author", "-h"},
      {"-install", "d", "--help"},
      {"-h", "-x"},
      {"-h", "---"},
      {"-help", "-install"},
  };
  for (const Args& args : cases) {
    ParseResult r = Parse(args);
    EXPECT_EQ(r.outcome, ParseOutcome::kHelp) << Describe(args);
    // Help is reported by the outcome alone; the usage text comes from HelpText, which needs the
    // program name.
    EXPECT_EQ(r.message, "") << Describe(args);
  }
}

// Malformed command lines: the first error found is the one reported.
TEST(ParseOptions, Errors) {
  struct Case {
    Args args;
    // Compared in full. Messages about a named option print it with one dash and no value, so
    // "--x=1" is reported as "-x", but a syntax error repeats the whole argument, as in "--=x". A
    // bad boolean value is quoted with escapes: a tab in it appears as a backslash and a "t".
    std::string message;
  } cases[] = {
      {{"-x"}, "flag provided but not defined: -x"},
      {{"--x"}, "flag provided but not defined: -x"},
      {{"--x=1"}, "flag provided but not defined: -x"},
      {{"-HELP"}, "flag provided but not defined: -HELP"},
      {{"-Help"}, "flag provided but not defined: -Help"},
      {{"-Author"}, "flag provided but not defined: -Author"},
      {{"-authors"}, "flag provided but not defined: -authors"},
      {{"-x", "-h"}, "flag provided but not defined: -x"},
      {{"-a b=c"}, "flag provided but not defined: -a b"},
      {{"---x"}, "bad flag syntax: ---x"},
      {{"---"}, "bad flag syntax: ---"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--=x"}, "bad flag syntax: --=x"},
      {{"-="}, "bad flag syntax: -="},
      {{"-author", "---author"}, "bad flag syntax: ---author"},
      {{"-install"}, "flag needs an argument: -install"},
      {{"--install"}, "flag needs an argument: -install"},
      {{"-author", "-install"}, "flag needs an argument: -install"},
      {{"-author=yes"}, "invalid boolean value \"yes\" for -author: parse error"},
      {{"-author="}, "invalid boolean value \"\" for -author: parse error"},
      {{"--author=tRUE"}, "invalid boolean value \"tRUE\" for -author: parse error"},
      {{"-author= true"}, "invalid boolean value \" true\" for -author: parse error"},
      {{"-author=a\"b\tc"}, "invalid boolean value \"a\\\"b\\tc\" for -author: parse error"},
      {{"-author=yes", "-x"}, "invalid boolean value \"yes\" for -author: parse error"},
  };
  for (const Case& c : cases) {
    ParseResult r = Parse(c.args);
    SCOPED_TRACE(Describe(c.args));
    // Non-fatal, so the message is still compared when the outcome is wrong, and the later rows
    // still run.
    EXPECT_EQ(r.outcome, ParseOutcome::kError);
    EXPECT_EQ(r.message, c.message);
  }
}

// Under each option comes a line of four spaces and a tab with no description after them, so an
// editor that trims trailing blanks would break these strings if they were written as raw text.
TEST(HelpText, ExactBytes) {
  EXPECT_EQ(HelpText("./md5sum"),
            "Usage of ./md5sum:\n"
            "  -author\n"
            "    \t\n"
            "  -install string\n"
            "    \t\n");
  // An empty program name leaves the blank before the colon in place. In the check after this one,
  // 16 is the length of the first line: 9 bytes of "Usage of ", 5 of the name, then the colon and
  // line feed. The "%s" in that name would be altered if the name were used as a format string.
  EXPECT_EQ(HelpText(""), "Usage of :\n  -author\n    \t\n  -install string\n    \t\n");
  // The program name is shown byte for byte, whatever it holds.
  EXPECT_EQ(HelpText("a\n%s\xff").substr(0, 16), "Usage of a\n%s\xff:\n");
}

}  // namespace
