// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// -install: hard links to the running file under every tool name, with one
// report line per name, checked byte for byte against independently built
// expectations and against the file system afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"

namespace {

const std::vector<std::string>& kTools = AllTools();

std::string NoneLinked(const std::string& dir, const std::string& exe) {
  return InstallReport(dir, exe, {kTools.begin(), kTools.end()});
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void RemoveLinks(const std::string& dir) {
  for (const std::string& tool : kTools) unlink((dir + "/" + tool).c_str());
}

// `exe` started as itself with -install and `dir`.
Command InstallCommand(const std::string& exe, const std::string& dir, const std::string& cwd = "") {
  Command command = CommandOf(exe, {"-install", dir});
  command.cwd = cwd;
  return command;
}

// The executable placed as root/ninesum; root is the temporary directory as
// the kernel names it, since that is how /proc/self/exe reports the file.
class InstallTest : public testing::Test {
 protected:
  TempDir tmp;
  std::string root = RealPath(tmp.path());
  std::string exe = PlaceExecutable(root + "/ninesum");

  Outcome InstallInto(const std::string& dir) const { return Execute(InstallCommand(exe, dir)); }
};

TEST_F(InstallTest, CreatesNineWorkingHardLinksThenRefusesToReplaceThem) {
  const std::string dir = root + "/tools";
  MakeDir(dir);
  EXPECT_TRUE(Gave(InstallInto(dir), {InstallReport(dir, exe)}));
  for (const std::string& tool : kTools) {
    std::string link = dir + "/" + tool;
    EXPECT_TRUE(SameFile(link, exe)) << tool;
    Command run;
    run.exe = link;
    run.in_data = "abc\n";
    EXPECT_EQ(Execute(run).out, DigestOf(tool, "abc") + "\n") << tool;
  }

  EXPECT_TRUE(Gave(InstallInto(dir), {NoneLinked(dir, exe)}));
  for (const std::string& tool : kTools) EXPECT_TRUE(SameFile(dir + "/" + tool, exe)) << tool;
}

TEST_F(InstallTest, ExistingNamesFailAloneAndAreLeftAsTheyWere) {
  const std::string dir = root + "/tools";
  MakeDir(dir);
  WriteFile(dir + "/md5sum", "keep");
  MakeDir(dir + "/sha384sum");
  ASSERT_EQ(symlink("nowhere", (dir + "/sha3sum512").c_str()), 0);

  EXPECT_TRUE(Gave(InstallInto(dir), {InstallReport(dir, exe, {"md5sum", "sha384sum", "sha3sum512"})}));
  EXPECT_EQ(ReadFile(dir + "/md5sum"), "keep");
  struct stat st;
  ASSERT_EQ(lstat((dir + "/sha384sum").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ASSERT_EQ(lstat((dir + "/sha3sum512").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(SameFile(dir + "/sha1sum", exe));
}

// A relative directory is built on PWD when PWD is absolute and names the
// working directory, which keeps the symbolic link the user came through;
// otherwise on the kernel's path, where the link is resolved.
TEST_F(InstallTest, RelativeDirectoryStartsFromTheWorkingDirectory) {
  struct Case {
    std::string operand;
    const char* pwd;       // "{link}"-style template, nullptr: PWD unset
    std::string expected;  // template of the directory in the report
  } cases[] = {
      {"tools", "{link}", "{link}/tools"},
      {"tools", nullptr, "{real}/tools"},
      {"tools", "link", "{real}/tools"},         // relative PWD
      {"tools", "{other}", "{real}/tools"},      // another directory
      {"tools", "{base}/gone", "{real}/tools"},  // nothing there
      {"tools", "{real}", "{real}/tools"},
      // These rely on path cleaning.
      {".", "{link}", "{link}"},
      {"..", "{link}", "{base}"},
      {"./tools//", "{link}/", "{link}/tools"},
      {"..", nullptr, "{base}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand + " with PWD " + (c.pwd ? c.pwd : "unset"));
    TempDir scratch;
    const std::string base = RealPath(scratch.path());
    MakeDir(base + "/real");
    MakeDir(base + "/real/tools");
    MakeDir(base + "/other");
    ASSERT_EQ(symlink("real", (base + "/link").c_str()), 0);
    const std::pair<std::string, std::string> places[] = {
        {"{link}", base + "/link"}, {"{real}", base + "/real"}, {"{other}", base + "/other"}, {"{base}", base}};
    auto expand = [&](std::string text) {
      for (const auto& [key, value] : places) {
        if (std::size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
      }
      return text;
    };
    Command install = InstallCommand(exe, c.operand, base + "/link");
    if (c.pwd != nullptr) install.env.push_back("PWD=" + expand(c.pwd));
    const std::string expected = expand(c.expected);

    EXPECT_TRUE(Gave(Execute(install), {InstallReport(expected, exe)}));
    EXPECT_TRUE(SameFile(expected + "/sha3sum256", exe));
  }
}

// Without a working directory (removed, and PWD no help) a relative
// directory means nothing: no links and no output. The operand names the
// right directory if read from the root, which is where an empty working
// directory would lead.
TEST_F(InstallTest, RemovedWorkingDirectoryInstallsNothing) {
  const std::string dir = root + "/tools";
  MakeDir(dir);
  const std::string gone = root + "/gone";
  for (const char* pwd : {"unset PWD", "export PWD=\"$1\"", "export PWD=/"}) {
    SCOPED_TRACE(pwd);
    MakeDir(gone);
    Command command;
    command.exe = "/bin/sh";
    command.argv = {
        "sh",       "-c",         std::string("cd \"$1\" && rmdir \"$1\" && ") + pwd + " && shift && exec \"$@\"",
        "sh",       gone,         exe,
        "-install", dir.substr(1)};
    EXPECT_TRUE(Gave(Execute(command), {""}));
    EXPECT_EQ(ListDirectory(dir).size(), 2u);
    RemoveLinks(dir);
  }
}

// The text is cleaned without asking the file system: ".." removes the
// element before it even when that element is a symbolic link elsewhere.
TEST_F(InstallTest, AbsoluteDirectoryIsCleanedOnItsText) {
  const std::string dir = root + "/tools";
  MakeDir(dir);
  MakeDir(root + "/elsewhere");
  MakeDir(root + "/elsewhere/deep");
  MakeDir(root + "/elsewhere/tools");
  ASSERT_EQ(symlink("elsewhere/deep", (root + "/jump").c_str()), 0);
  for (const std::string& operand : {dir + "/", dir + "//", root + "//tools", root + "/x/../tools/.", "/.." + dir,
                                     "/../.." + dir, root + "/jump/../tools"}) {
    SCOPED_TRACE(operand);
    EXPECT_TRUE(Gave(InstallInto(operand), {InstallReport(dir, exe)}));
    EXPECT_TRUE(SameFile(dir + "/md5sum", exe));
    EXPECT_EQ(ListDirectory(root + "/elsewhere/tools").size(), 2u) << "links resolved through jump";
    RemoveLinks(dir);
  }
}

TEST_F(InstallTest, SymbolicLinkToADirectoryKeepsItsOwnPath) {
  MakeDir(root + "/target");
  ASSERT_EQ(symlink("target", (root + "/alias").c_str()), 0);
  EXPECT_TRUE(Gave(InstallInto(root + "/alias"), {InstallReport(root + "/alias", exe)}));
  EXPECT_TRUE(SameFile(root + "/target/sha512sum", exe));
}

TEST_F(InstallTest, NoDirectoryMeansNoOutputAndNoLinks) {
  WriteFile(root + "/file", "x");
  ASSERT_EQ(symlink("missing", (root + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("file", (root + "/filelink").c_str()), 0);
  const std::vector<std::string> before = ListDirectory(root);
  for (const std::string& operand : {root + "/missing", root + "/missing/tools", root + "/file", root + "/file/",
                                     root + "/dangling", root + "/filelink"}) {
    SCOPED_TRACE(operand);
    EXPECT_TRUE(Gave(InstallInto(operand), {""}));
  }
  EXPECT_TRUE(Gave(Execute(InstallCommand(exe, "missing", root)), {""}));
  EXPECT_EQ(ListDirectory(root), before);
}

TEST_F(InstallTest, DirectoryWithoutWritePermissionGivesNineFailureLines) {
  const std::string dir = root + "/locked";
  MakeDir(dir);
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  // Root may write anywhere: run unprivileged for the check to bite.
  Command command = InstallCommand(exe, dir);
  command.run_as = UnprivilegedUser();
  EXPECT_TRUE(Gave(Execute(command), {NoneLinked(dir, exe)}));
}

// Hard links cannot cross file systems, whoever asks.
TEST_F(InstallTest, DirectoryOnAnotherFileSystemGivesNineFailureLines) {
  char pattern[] = "/dev/shm/ninesum-install-XXXXXX";
  if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm";
  const std::string dir = pattern;
  struct stat dir_st, exe_st;
  bool other_fs = stat(dir.c_str(), &dir_st) == 0 && stat(exe.c_str(), &exe_st) == 0 && dir_st.st_dev != exe_st.st_dev;
  Outcome r;
  if (other_fs) r = InstallInto(dir);
  RemoveLinks(dir);
  rmdir(dir.c_str());
  if (!other_fs) GTEST_SKIP() << "/dev/shm is on the same file system as " << root;
  EXPECT_TRUE(Gave(r, {NoneLinked(dir, exe)}));
}

// No doubled slash after the root. Only safe where "/" cannot be written.
TEST_F(InstallTest, RootDirectoryGivesLinkPathsWithOneSlash) {
  // As root, the child runs unprivileged, so that nothing can land in /.
  std::optional<unsigned> user = UnprivilegedUser();
  if (!user && access("/", W_OK) == 0) GTEST_SKIP() << "links would really be made in /";
  for (const char* operand : {"/", "//", "/..", "/./"}) {
    SCOPED_TRACE(operand);
    Command command = InstallCommand(exe, operand);
    command.run_as = user;
    EXPECT_TRUE(Gave(Execute(command), {NoneLinked("/", exe)}));
  }
}

TEST_F(InstallTest, StartedAsAToolItLinksTheFileItWasStartedThrough) {
  const std::string bin = root + "/bin";
  MakeDir(bin);
  const std::string md5 = PlaceExecutable(bin + "/md5sum");
  EXPECT_TRUE(Gave(Execute(InstallCommand(md5, bin)), {InstallReport(bin, md5, {"md5sum"})}));
  for (const std::string& tool : kTools) EXPECT_TRUE(SameFile(bin + "/" + tool, md5)) << tool;
}

TEST_F(InstallTest, StartedThroughASymbolicLinkItLinksTheTarget) {
  ASSERT_EQ(symlink("ninesum", (root + "/shortcut").c_str()), 0);
  MakeDir(root + "/tools");
  EXPECT_TRUE(
      Gave(Execute(InstallCommand(root + "/shortcut", root + "/tools")), {InstallReport(root + "/tools", exe)}));
  EXPECT_TRUE(SameFile(root + "/tools/md5sum", exe));
}

TEST_F(InstallTest, UnwritableOutputStillLinksAndEndsWithOneWriteError) {
  MakeDir(root + "/tools");
  Command install = InstallCommand(exe, root + "/tools");
  install.out = Command::Out::kPath;
  install.out_path = "/dev/full";
  EXPECT_TRUE(Gave(Execute(install), {"", "ninesum: write error: No space left on device\n", 1}));
  for (const std::string& tool : kTools) EXPECT_TRUE(SameFile(root + "/tools/" + tool, exe)) << tool;
}

// Each link is made before its line is written: a reader that has gone
// ends the run after the first link, not before it.
TEST_F(InstallTest, BrokenPipeStopsAfterTheFirstLink) {
  MakeDir(root + "/tools");
  Command install = InstallCommand(exe, root + "/tools");
  install.out = Command::Out::kBrokenPipe;
  Outcome r = Execute(install);
  EXPECT_EQ(r.signal, SIGPIPE);
  EXPECT_TRUE(SameFile(root + "/tools/md5sum", exe));
  EXPECT_EQ(access((root + "/tools/sha1sum").c_str(), F_OK), -1);
}

}  // namespace
