// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Output to descriptors that a parent left non-blocking (Node.js children,
// some CI runners and terminal multiplexers do): a full pipe answers a
// write with EAGAIN, which is a slow reader, not a failure. Here both
// outputs start full and are drained slowly, so that every write meets it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

namespace {

Command OnFullPipes(std::vector<std::string> args, const std::string& cwd = "",
                    const std::string& exe = NinesumPath()) {
  Command command = CommandOf(exe, std::move(args));
  command.cwd = cwd;
  command.out = Command::Out::kFullPipe;
  command.err = Command::Out::kFullPipe;
  return command;
}

// The text cut after each line feed, every piece keeping its own.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// A digest line for every file, whole and in order: lines of a few dozen
// bytes, which a pipe takes whole or not at all, and one longer than a pipe
// holds, which goes in pieces.
TEST(NonBlockingOutput, EveryDigestLineArrivesWhole) {
  TempDir dir;
  constexpr int kFiles = 600;
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d", i);
    names.push_back(name);
    WriteFile(dir / name, name);
  }
  // Longer than the 4096 bytes of the pipe, yet short enough to open.
  std::string long_path;
  while (long_path.size() < 3980) long_path += "./";
  long_path += names.front();

  Outcome r = Execute(OnFullPipes({"sha512sum", "f*", long_path}, dir.path()));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  std::vector<std::string> expected = {FileLine("sha512sum", names.front(), long_path)};
  for (const std::string& name : names) expected.push_back(FileLine("sha512sum", name, name));
  const std::vector<std::string> lines = Lines(r.out);
  EXPECT_EQ(lines.size(), expected.size());
  // The first line that differs, rather than some hundred kilobytes.
  auto [got, wanted] = std::mismatch(lines.begin(), lines.end(), expected.begin(), expected.end());
  if (got != lines.end() || wanted != expected.end()) {
    ADD_FAILURE() << "line " << (got - lines.begin()) << ": " << (got != lines.end() ? *got : "(none)")
                  << "expected: " << (wanted != expected.end() ? *wanted : "(none)");
  }
}

// Standard input's digest, the maker block, help and diagnostics on
// standard error: the same waiting for all of them.
TEST(NonBlockingOutput, EveryOtherOutputArrivesWhole) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    bool stdin_is_directory;
    std::string out;
    std::string err;
    int exit_code;
  };
  const Case cases[] = {
      {{"sha256sum"}, false, DigestOf("sha256sum", "abc") + "\n", "", 0},
      {{"-author"}, false, AuthorBlock(), "", 0},
      {{"-h"}, false, "", ExpectedHelp(NinesumPath()), 0},
      {{"-x"}, false, "", "flag provided but not defined: -x\n" + ExpectedHelp(NinesumPath()), 2},
      {{"sha384sum"}, true, "", "sha384sum: standard input: Is a directory\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    Command command = OnFullPipes(c.args);
    command.in_data = "abc";
    if (c.stdin_is_directory) {
      command.in = Command::In::kPath;
      command.in_path = dir.path();
    }
    EXPECT_TRUE(Gave(Execute(command), {c.out, c.err, c.exit_code}));
  }
}

TEST(NonBlockingOutput, EveryInstallLineArrivesWhole) {
  TempDir dir;
  const std::string root = RealPath(dir.path());
  const std::string exe = PlaceExecutable(root + "/ninesum");
  const std::string bin = root + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  EXPECT_TRUE(Gave(Execute(OnFullPipes({"-install", bin}, "", exe)), {InstallReport(bin, exe)}));
}

// The verifier's result lines and warnings: whole, and in list order,
// through pipes that a parent left non-blocking and full.
TEST(NonBlockingOutput, EveryCheckLineArrivesWhole) {
  TempDir dir;
  std::string list, expected;
  for (int i = 0; i < 400; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d", i);
    WriteFile(dir / name, name);
    list.append(DigestOf("sha256sum", i % 50 == 0 ? "tampered" : name)).append("  ").append(name).append("\n");
    expected.append(name).append(i % 50 == 0 ? ": FAILED\n" : ": OK\n");
  }
  Command command = OnFullPipes({}, dir.path());
  command.exe = CheckPath();
  command.argv = {CheckPath()};
  command.in_data = list;
  Outcome r = Execute(command);
  EXPECT_EQ(r.err, "ninesum-check: WARNING: 8 computed checksums did NOT match\n");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(Lines(r.out), Lines(expected));
}

}  // namespace
