// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/check_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tools.h"

namespace {

using Action = CheckCommand::Action;

// The arguments begin after the program's name: the first element is already an option or a list.
CheckCommand Parse(std::vector<std::string_view> args) { return ParseCheckCommand(args); }

TEST(CheckCommandLine, OptionsAnywhereAbbreviatedAndEndedByDoubleHyphen) {
  // Options count wherever they stand among the lists, and a prefix is enough when it fits one
  // option alone: --stri can only be --strict. After "--" everything is a list, so --quiet there
  // is a file name, and "-" by itself is kept as a list in its place. No arguments at all still
  // parse as a run, with no lists named.
  struct Case {
    std::vector<std::string_view> args;
    std::vector<std::string> lists;
    Verbosity verbosity;
    bool strict;
    bool ignore_missing;
  } cases[] = {
      {{}, {}, Verbosity::kNormal, false, false},
      {{"SUMS", "--quiet"}, {"SUMS"}, Verbosity::kQuiet, false, false},
      {{"-c", "SUMS"}, {"SUMS"}, Verbosity::kNormal, false, false},
      {{"--check", "A", "-", "B"}, {"A", "-", "B"}, Verbosity::kNormal, false, false},
      {{"A", "--ign", "--stri", "B"}, {"A", "B"}, Verbosity::kNormal, true, true},
      {{"-w", "A"}, {"A"}, Verbosity::kWarn, false, false},
      // the single-hyphen long spellings of earlier releases
      {{"-quiet", "-strict", "A"}, {"A"}, Verbosity::kQuiet, true, false},
      // the last of --quiet, --status and --warn wins, as in coreutils
      {{"--status", "--warn", "A"}, {"A"}, Verbosity::kWarn, false, false},
      {{"--warn", "--quiet", "A"}, {"A"}, Verbosity::kQuiet, false, false},
      {{"--quiet", "--status", "A"}, {"A"}, Verbosity::kStatus, false, false},
      {{"A", "--", "--quiet", "-"}, {"A", "--quiet", "-"}, Verbosity::kNormal, false, false},
      {{""}, {""}, Verbosity::kNormal, false, false},
  };
  for (const Case& c : cases) {
    CheckCommand command = Parse(c.args);
    // The settings mean something only for a run, so a parse error ends the test here and shows
    // its message.
    ASSERT_EQ(command.action, Action::kRun) << command.message;
    EXPECT_EQ(command.settings.lists, c.lists);
    EXPECT_EQ(command.settings.verbosity, c.verbosity);
    EXPECT_EQ(command.settings.strict, c.strict);
    EXPECT_EQ(command.settings.ignore_missing, c.ignore_missing);
  }
}

TEST(CheckCommandLine, ToolNamesEveryToolOfTheTableAndTheOtherProducers) {
  // Going through the table itself means that a tool added to it is tested without a change here.
  for (const Tool& tool : ToolNames) {
    CheckCommand command = Parse({"--tool", tool.name, "SUMS"});
    ASSERT_EQ(command.action, Action::kRun) << tool.name;
    // One bit set, and the next line finds it to be the tool's own, so nothing else was forced. A
    // tool that stands for several algorithms would fail this, and belongs among the families
    // below.
    EXPECT_EQ(command.settings.forced.count(), 1u);
    EXPECT_TRUE(command.settings.forced.test(static_cast<std::size_t>(tool.algorithm)));
  }
  EXPECT_TRUE(Parse({"--tool=sha224sum"}).settings.forced.test(static_cast<std::size_t>(Algorithm::kSha224)));
  // b2sum writes all 64 lengths; each xxHash digest comes in two byte orders.
  struct Family {
    const char* tool;
    // A sample that must be in the forced set, not the whole of it; the sizes of the two largest
    // sets are checked at the end.
    std::vector<Algorithm> algorithms;
  } families[] = {
      {"b2sum", {Algorithm::kBlake2b_8, Algorithm::kBlake2b_256, Algorithm::kBlake2b_512}},
      {"xxh128sum", {Algorithm::kXxh128, Algorithm::kXxh128Le}},
      {"xxh64sum", {Algorithm::kXxh64, Algorithm::kXxh64Le}},
      {"xxh3sum", {Algorithm::kXxh3, Algorithm::kXxh3Le}},
      {"xxh32sum", {Algorithm::kXxh32, Algorithm::kXxh32Le}},
      {"xxhsum", {Algorithm::kXxh32, Algorithm::kXxh3, Algorithm::kXxh128Le}},
      {"cksfv", {Algorithm::kCrc32}},
  };
  for (const Family& family : families) {
    const AlgorithmSet forced = Parse({"-tool", family.tool}).settings.forced;
    for (Algorithm a : family.algorithms) EXPECT_TRUE(forced.test(static_cast<std::size_t>(a))) << family.tool;
    // MD5 belongs to none of these tools, so a set that simply held every algorithm would fail.
    EXPECT_FALSE(forced.test(static_cast<std::size_t>(Algorithm::kMd5))) << family.tool;
  }
  // BLAKE2b lengths from 8 to 512 bits in steps of 8: 512 / 8 = 64.
  EXPECT_EQ(Parse({"-tool", "b2sum"}).settings.forced.count(), 64u);
  // Four digests, XXH32, XXH64, XXH3 and XXH128, in two byte orders each: 4 * 2 = 8.
  EXPECT_EQ(Parse({"-tool", "xxhsum"}).settings.forced.count(), 8u);
}

TEST(CheckCommandLine, JobsTakesACountInEveryForm) {
  // Zero is both the value without the option and one that may be given outright. Leading zeros
  // don't make a number octal: 007 is 7. Each row needs at least one argument, because the failure
  // message takes the last one.
  struct Case {
    std::vector<std::string_view> args;
    std::size_t jobs;
  } cases[] = {
      {{"SUMS"}, 0},
      {{"-j", "4", "SUMS"}, 4},
      {{"-j4"}, 4},
      {{"--jobs=1"}, 1},
      {{"--jo", "0"}, 0},
      {{"-jobs", "16"}, 16},
      {{"-j", "007"}, 7},
      {{"-j", "4294967295"}, 4294967295u},  // the most that fits in 32 bits
      {{"-j", "3", "-j", "2"}, 2},          // the last one wins
  };
  for (const Case& c : cases) {
    CheckCommand command = Parse(c.args);
    ASSERT_EQ(command.action, Action::kRun) << command.message;
    EXPECT_EQ(command.settings.jobs, c.jobs) << c.args.back();
  }
  // The count is used up by -j and must not turn up among the lists.
  EXPECT_EQ(Parse({"-j", "2", "A", "B"}).settings.lists, (std::vector<std::string>{"A", "B"}));
}

TEST(CheckCommandLine, HelpAndVersion) {
  // Help is given even when a list was named before it.
  EXPECT_EQ(Parse({"A", "--help"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"-h"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--vers"}).action, Action::kVersion);
  const std::string help = CheckHelpText();
  // Every line fits a terminal of 80 columns.
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    // The step to the next line starts from the newline found here, so the text has to end in one.
    end = help.find('\n', start);
    // The newline is not counted, so a line of exactly 80 characters passes.
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  for (std::string_view needed : {"Usage: ninesum-check [OPTION]... [LIST]...", "--tool=TOOL", "-j, --jobs=N",
                                  "Exit status:", "man ninesum-check", "sha224sum", "b2sum", "sha3sum512"}) {
    EXPECT_NE(help.find(needed), std::string::npos) << needed;
  }
  // A terminal of 80 columns shows every line whole.
  for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
    end = help.find('\n', at);
    EXPECT_LE(end - at, 80u) << help.substr(at, end - at);
  }
}

TEST(CheckCommandLine, ErrorsInGetoptsWordsThenTheHelpPointer) {
  const std::string kTry = "Try 'ninesum-check --help' for more information.\n";
  // A job count is decimal digits alone: a sign, a leading space or a suffix such as 2k is
  // refused. 4294967296 is one more than the largest count taken and gets a reason of its own. An
  // option holding a newline is shown escaped in double quotes, which keeps the error on one line.
  struct Case {
    std::vector<std::string_view> args;
    std::string first_line;
  } cases[] = {
      {{"--foo"}, "ninesum-check: unrecognized option '--foo'\n"},
      {{"SUMS", "-x"}, "ninesum-check: unrecognized option '-x'\n"},
      {{"--s"}, "ninesum-check: option '--s' is ambiguous; possibilities: '--status' '--strict'\n"},
      {{"--quiet=1"}, "ninesum-check: option '--quiet' doesn't allow an argument\n"},
      {{"--tool"}, "ninesum-check: option '--tool' requires an argument\n"},
      {{"--foo\nbar"}, "ninesum-check: unrecognized option \"--foo\\nbar\"\n"},
      {{"-j"}, "ninesum-check: option requires an argument -- 'j'\n"},
      {{"--jobs"}, "ninesum-check: option '--jobs' requires an argument\n"},
      {{"-j", "x"}, "ninesum-check: invalid number of jobs: 'x'\n"},
      {{"--jobs=-1"}, "ninesum-check: invalid number of jobs: '-1'\n"},
      {{"-j", "+2"}, "ninesum-check: invalid number of jobs: '+2'\n"},
      {{"-j", " 2"}, "ninesum-check: invalid number of jobs: ' 2'\n"},
      {{"-j", "2k"}, "ninesum-check: invalid number of jobs: '2k'\n"},
      {{"-j", ""}, "ninesum-check: invalid number of jobs: \"\"\n"},
      {{"-j", "4294967296"},
       "ninesum-check: invalid number of jobs: '4294967296': Value too large for defined data type\n"},
  };
  for (const Case& c : cases) {
    CheckCommand command = Parse(c.args);
    ASSERT_EQ(command.action, Action::kError) << c.first_line;
    // The whole message is compared, so nothing may stand between the error and the pointer to the
    // help, or after it.
    EXPECT_EQ(command.message, c.first_line + kTry);
  }
}

TEST(CheckCommandLine, BadToolNamesEveryAcceptedValue) {
  // An algorithm's name is not a tool's name, and tool names are matched by case.
  for (std::string_view value : {"sha256", "", "SHA256SUM"}) {
    CheckCommand command = Parse({"--tool", value});
    ASSERT_EQ(command.action, Action::kError) << value;
    std::string shown = "\"\"";
    if (!value.empty()) shown = std::string("'").append(value).append("'");
    // Cuts the message after its first newline, which is kept. Without any newline, npos + 1 wraps
    // to 0, the piece is empty and the comparison fails.
    EXPECT_EQ(command.message.substr(0, command.message.find('\n') + 1),
              "ninesum-check: invalid argument " + shown + " for '--tool'\n");
    for (std::string_view name : CheckToolNames()) {
      // Searching with the quotes around it finds the name as a whole value, not as part of a
      // longer one.
      EXPECT_NE(command.message.find(std::string("'").append(name).append("'")), std::string::npos) << name;
    }
    // Here the accepted values stand between the error and this pointer, so the start and the end
    // of the message are checked apart.
    EXPECT_TRUE(command.message.ends_with("Try 'ninesum-check --help' for more information.\n"));
  }
}

}  // namespace
