// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The command line as the real executable sees it: help and errors on
// standard error with their exit statuses, and the options reaching the
// modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

TEST(CommandLine, HelpGoesToStderrWithStatusZero) {
  const std::vector<std::string> cases[] = {
      {"-h"}, {"--help"}, {"-help=x"}, {"-h="}, {"-author", "-h"}, {"-install", "d", "-h", "-x"},
  };
  for (const std::vector<std::string>& args : cases) {
    // A tool name as the program's operand and data on stdin: neither is used.
    std::vector<std::string> with_tool = args;
    with_tool.push_back("sha256sum");
    EXPECT_TRUE(Gave(RunNinesum(with_tool, "", "abc"), {"", ExpectedHelp(NinesumPath())})) << Describe(with_tool);
  }
}

// The first help line names argv[0] as given, not the executed file.
TEST(CommandLine, HelpNamesProgramAsCalled) {
  TempDir dir;
  std::string sha1sum = PlaceExecutable(dir / "sha1sum");
  const std::string names[] = {"./md5sum", "/usr/local/bin/md5sum", "", "with space\tand tab"};
  for (const std::string& name : names) {
    Command command;
    command.exe = sha1sum;
    command.argv = std::vector<std::string>{name, "-help"};
    EXPECT_TRUE(Gave(Execute(command), {"", ExpectedHelp(name)})) << name;
  }
}

TEST(CommandLine, ErrorsShowMessageThenHelpWithStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      // A tool name operand and data on stdin: no mode runs after an error.
      {{"-x", "sha256sum"}, "flag provided but not defined: -x"},
      {{"--x=1", "-h"}, "flag provided but not defined: -x"},
      {{"-HELP"}, "flag provided but not defined: -HELP"},
      {{"-author", "-x"}, "flag provided but not defined: -x"},
      {{"---x", "sha256sum"}, "bad flag syntax: ---x"},
      {{"-="}, "bad flag syntax: -="},
      {{"-install"}, "flag needs an argument: -install"},
      {{"-author", "--install"}, "flag needs an argument: -install"},
      {{"-author=yes", "sha256sum"}, "invalid boolean value \"yes\" for -author: parse error"},
      {{"-author="}, "invalid boolean value \"\" for -author: parse error"},
      {{"-author=\xff\n\xc2\xa0ü"}, "invalid boolean value \"\\xff\\n\\u00a0ü\" for -author: parse error"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Gave(RunNinesum(c.args, "", "abc"), {"", c.message + "\n" + ExpectedHelp(NinesumPath()), 2}))
        << Describe(c.args);
  }
}

TEST(CommandLine, ErrorHelpAlsoNamesProgramAsCalled) {
  Command command;
  command.argv = std::vector<std::string>{"./md5sum", "-nope"};
  EXPECT_TRUE(Gave(Execute(command), {"", "flag provided but not defined: -nope\n" + ExpectedHelp("./md5sum"), 2}));
}

// A process may be started without even a program name.
TEST(CommandLine, EmptyArgumentVector) {
  Command command;
  command.argv = std::vector<std::string>{};
  command.in_data = "abc";
  EXPECT_TRUE(Gave(Execute(command), {""}));

  TempDir dir;
  command.exe = PlaceExecutable(dir / "md5sum");
  EXPECT_TRUE(Gave(Execute(command), {DigestOf("md5sum", "abc") + "\n"}));
}

TEST(CommandLine, AuthorOptionSelectsMakerInformation) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-author"}, {"--author=T", "sha256sum"}, {"-author=false", "-author"}}) {
    EXPECT_TRUE(Gave(RunNinesum(args, "", "abc"), {AuthorBlock()})) << Describe(args);
  }
  // Switched off again, or never on: the digest mode runs instead.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"-author=false", "sha256sum"}, {"-author", "-author=0", "sha256sum"}, {"--", "sha256sum"}}) {
    EXPECT_TRUE(Gave(RunNinesum(args, "", "abc\n"), {DigestOf("sha256sum", "abc") + "\n"})) << Describe(args);
  }
}

// An empty -install counts as not given, also when the tool comes from the
// executable's name.
TEST(CommandLine, EmptyInstallLeavesDigestMode) {
  TempDir dir;
  const std::string md5sum = PlaceExecutable(dir / "md5sum");
  struct Case {
    std::string exe;  // empty: the executable under its own name
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {"", {"-install=", "sha256sum"}, "abc\n", DigestOf("sha256sum", "abc") + "\n"},
      {"", {"-install", "", "sha256sum"}, "abc\n", DigestOf("sha256sum", "abc") + "\n"},
      {md5sum, {"-install="}, " abc ", DigestOf("md5sum", "abc") + "\n"},
      {md5sum, {"-install="}, "abc", DigestOf("md5sum", "abc") + "\n"},
  };
  for (const Case& c : cases) {
    const std::string exe = c.exe.empty() ? NinesumPath() : c.exe;
    EXPECT_TRUE(Gave(RunExecutable(exe, c.args, dir.path(), c.input), {c.out})) << c.exe << " " << Describe(c.args);
  }
}

// Everything from the first operand on is an operand: "-author" here is a
// file name, and the missing file is passed over silently.
TEST(CommandLine, OptionsAfterAnOperandAreFileNames) {
  TempDir dir;
  WriteFile(dir / "-author", "x");
  EXPECT_TRUE(Gave(RunNinesum({"sha256sum", "-author", "-h"}, dir.path(), "abc"),
                   {DigestOf("sha256sum", "x") + "  -author\n"}));
}

}  // namespace
