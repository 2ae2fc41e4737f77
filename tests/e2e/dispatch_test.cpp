// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Tool selection and the order of the modes, through executables placed
// under controlled file names.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "harness.h"

namespace {

// Which tool a file name selects: by the base name less its last
// extension, exactly; anything else leaves the choice to the first operand.
TEST(Dispatch, ToolFromExecutableFileName) {
  TempDir dir;
  WriteFile(dir / "data", "abc\n");
  struct Case {
    const char* file_name;
    const char* tool;  // nullptr: no tool from the name
  } cases[] = {
      {"md5sum", "md5sum"}, {"sha3sum384", "sha3sum384"}, {"sha1sum.exe", "sha1sum"}, {"sha512sum.", "sha512sum"},
      {".md5sum", nullptr}, {"md5sum.old.exe", nullptr},  {"MD5SUM", nullptr},        {"tools", nullptr},
  };
  for (const Case& c : cases) {
    std::string exe = PlaceExecutable(dir / c.file_name);
    Outcome r = RunExecutable(exe, {"data"}, dir.path(), "abc");
    if (c.tool != nullptr) {
      EXPECT_EQ(r.out, FileLine(c.tool, "abc\n", "data")) << c.file_name;
    } else {
      // "data" is no tool name: nothing is selected and nothing printed.
      EXPECT_EQ(r.out, "") << c.file_name;
      EXPECT_EQ(RunExecutable(exe, {"sha1sum", "data"}, dir.path()).out, FileLine("sha1sum", "abc\n", "data"))
          << c.file_name;
    }
    EXPECT_EQ(r.exit_code, 0) << c.file_name;
    unlink(exe.c_str());
  }
}

TEST(Dispatch, SymbolicLinkNamedLikeAToolDoesNotSelectIt) {
  TempDir dir;
  PlaceExecutable(dir / "tools");
  ASSERT_EQ(symlink("tools", (dir / "md5sum").c_str()), 0);
  EXPECT_EQ(RunExecutable(dir / "md5sum", {}, dir.path(), "abc").out, "");
  EXPECT_EQ(RunExecutable(dir / "md5sum", {"sha256sum"}, dir.path(), "abc").out, DigestOf("sha256sum", "abc") + "\n");
}

TEST(Dispatch, NameSelectedToolKeepsEveryOperandAsAFile) {
  TempDir dir;
  std::string sha1 = PlaceExecutable(dir / "sha1sum");
  WriteFile(dir / "md5sum", "m");
  WriteFile(dir / "x", "x");
  Outcome r = RunExecutable(sha1, {"md5sum", "x"}, dir.path());
  EXPECT_EQ(r.out, FileLine("sha1sum", "m", "md5sum") + FileLine("sha1sum", "x", "x"));
}

TEST(Dispatch, FirstOperandSelectsAndIsConsumed) {
  TempDir dir;
  WriteFile(dir / "md5sum", "m");
  WriteFile(dir / "-author", "a");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  } cases[] = {
      {{"sha256sum"}, "abc\n", DigestOf("sha256sum", "abc") + "\n"},
      {{"sha256sum"}, " abc\n", DigestOf("sha256sum", "abc") + "\n"},
      {{"md5sum", "md5sum"}, "", FileLine("md5sum", "m", "md5sum")},
      {{"md5sum", "-author"}, "", FileLine("md5sum", "a", "-author")},  // an operand, not an option
      {{"SHA256SUM", "md5sum"}, "abc", ""},
      {{"/usr/bin/md5sum", "md5sum"}, "abc", ""},
      {{"md5sum.exe", "md5sum"}, "abc", ""},
      {{"foo", "bar"}, "abc", ""},
      {{}, "abc", ""},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Gave(RunNinesum(c.args, dir.path(), c.input), {c.out})) << Describe(c.args);
  }
}

// The executables sit beside the links, on the same file system, and under
// the names the kernel reports, so that the install report is known line
// for line.
TEST(Dispatch, AuthorComesFirstThenInstall) {
  TempDir dir;
  const std::string root = RealPath(dir.path());
  const std::string md5 = PlaceExecutable(root + "/md5sum");
  const std::string exe = PlaceExecutable(root + "/ninesum");
  WriteFile(root + "/file", "f");
  ASSERT_EQ(mkdir((root + "/links").c_str(), 0755), 0);

  EXPECT_TRUE(Gave(RunExecutable(md5, {"-author", "file"}, root), {AuthorBlock()}));
  EXPECT_TRUE(Gave(RunExecutable(exe, {"-author", "-install", "links", "md5sum", "file"}, root), {AuthorBlock()}));
  EXPECT_EQ(ListDirectory(root + "/links").size(), 2u) << "-author must not install";

  // -install with operands: the operands play no part, nothing is digested.
  EXPECT_TRUE(
      Gave(RunExecutable(exe, {"-install", "links", "md5sum", "file"}, root), {InstallReport(root + "/links", exe)}));
}

// A running executable whose file is removed: the kernel reports its path
// with " (deleted)" appended, and the name still selects the tool.
TEST(Dispatch, RemovedExecutableKeepsItsName) {
  TempDir dir;
  std::string exe = PlaceExecutable(dir / "sha1sum");
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    signal(SIGPIPE, SIG_DFL);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  // Wait until the child runs the placed file, then remove it.
  std::string proc = "/proc/" + std::to_string(pid) + "/exe";
  for (int i = 0; i < 5000; ++i) {
    char target[4096];
    ssize_t n = readlink(proc.c_str(), target, sizeof target);
    if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == exe) break;
    usleep(1000);
  }
  ASSERT_EQ(unlink(exe.c_str()), 0);
  ASSERT_EQ(write(in[1], "abc", 3), 3);
  close(in[1]);
  std::string output;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(output, DigestOf("sha1sum", "abc") + "\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
