// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// -install: hard links to the running file under every tool name, with one
// report line per name, checked byte for byte against independently built
// expectations and against the file system afterwards.
#include <gtest/gtest.h>
#include <dirent.h>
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

std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// The nine report lines for `dir` (without trailing slash; "/" for the
// root), with the failure line for each name in `failing`.
std::string Report(const std::string& dir, const std::string& exe,
                   const std::set<std::string>& failing = {}) {
  std::string prefix = dir == "/" ? dir : dir + "/";
  std::string out;
  for (const std::string& tool : kTools) {
    out += "为 " + prefix + tool + "\t<<===>>\t" + exe;
    out += failing.count(tool) ? " 创建链接错误\n" : " 创建了硬链接\n";
  }
  return out;
}

std::string NoneLinked(const std::string& dir, const std::string& exe) {
  return Report(dir, exe, {kTools.begin(), kTools.end()});
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return lstat(a.c_str(), &sa) == 0 && lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) names.insert(e->d_name);
    closedir(d);
  }
  return names;
}

void MakeDir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void RemoveLinks(const std::string& dir) {
  for (const std::string& tool : kTools) unlink((dir + "/" + tool).c_str());
}

// `exe` started as itself with -install and `dir`.
Command InstallCommand(const std::string& exe, const std::string& dir, const std::string& cwd = "") {
  Command command;
  command.exe = exe;
  command.argv = std::vector<std::string>{exe, "-install", dir};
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
  Outcome first = InstallInto(dir);
  EXPECT_EQ(first.out, Report(dir, exe));
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.exit_code, 0);
  for (const std::string& tool : kTools) {
    std::string link = dir + "/" + tool;
    EXPECT_TRUE(SameFile(link, exe)) << tool;
    Command run;
    run.exe = link;
    run.in_data = "abc\n";
    EXPECT_EQ(Execute(run).out, DigestOf(tool, "abc") + "\n") << tool;
  }

  Outcome second = InstallInto(dir);
  EXPECT_EQ(second.out, NoneLinked(dir, exe));
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(second.exit_code, 0);
  for (const std::string& tool : kTools) EXPECT_TRUE(SameFile(dir + "/" + tool, exe)) << tool;
}

TEST_F(InstallTest, ExistingNamesFailAloneAndAreLeftAsTheyWere) {
  const std::string dir = root + "/tools";
  MakeDir(dir);
  WriteFile(dir + "/md5sum", "keep");
  MakeDir(dir + "/sha384sum");
  ASSERT_EQ(symlink("nowhere", (dir + "/sha3sum512").c_str()), 0);

  Outcome r = InstallInto(dir);
  EXPECT_EQ(r.out, Report(dir, exe, {"md5sum", "sha384sum", "sha3sum512"}));
  EXPECT_EQ(r.exit_code, 0);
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
      {"tools", "link", "{real}/tools"},           // relative PWD
      {"tools", "{other}", "{real}/tools"},        // another directory
      {"tools", "{base}/gone", "{real}/tools"},    // nothing there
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

    Outcome r = Execute(install);
    EXPECT_EQ(r.out, Report(expected, exe));
    EXPECT_EQ(r.exit_code, 0);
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
    command.argv = {"sh", "-c", std::string("cd \"$1\" && rmdir \"$1\" && ") + pwd + " && shift && exec \"$@\"",
                    "sh", gone, exe, "-install", dir.substr(1)};
    Outcome r = Execute(command);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(Entries(dir).size(), 2u);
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
  for (const std::string& operand : {dir + "/", dir + "//", root + "//tools", root + "/x/../tools/.",
                                     "/.." + dir, "/../.." + dir, root + "/jump/../tools"}) {
    SCOPED_TRACE(operand);
    Outcome r = InstallInto(operand);
    EXPECT_EQ(r.out, Report(dir, exe));
    EXPECT_TRUE(SameFile(dir + "/md5sum", exe));
    EXPECT_EQ(Entries(root + "/elsewhere/tools").size(), 2u) << "links resolved through jump";
    RemoveLinks(dir);
  }
}

TEST_F(InstallTest, SymbolicLinkToADirectoryKeepsItsOwnPath) {
  MakeDir(root + "/target");
  ASSERT_EQ(symlink("target", (root + "/alias").c_str()), 0);
  Outcome r = InstallInto(root + "/alias");
  EXPECT_EQ(r.out, Report(root + "/alias", exe));
  EXPECT_TRUE(SameFile(root + "/target/sha512sum", exe));
}

TEST_F(InstallTest, NoDirectoryMeansNoOutputAndNoLinks) {
  WriteFile(root + "/file", "x");
  ASSERT_EQ(symlink("missing", (root + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("file", (root + "/filelink").c_str()), 0);
  const std::set<std::string> before = Entries(root);
  for (const std::string& operand : {root + "/missing", root + "/missing/tools", root + "/file",
                                     root + "/file/", root + "/dangling", root + "/filelink"}) {
    SCOPED_TRACE(operand);
    Outcome r = InstallInto(operand);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
  }
  Outcome relative = Execute(InstallCommand(exe, "missing", root));
  EXPECT_EQ(relative.out, "");
  EXPECT_EQ(relative.exit_code, 0);
  EXPECT_EQ(Entries(root), before);
}

TEST_F(InstallTest, DirectoryWithoutWritePermissionGivesNineFailureLines) {
  const std::string dir = root + "/locked";
  MakeDir(dir);
  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  // Root may write anywhere: run unprivileged for the check to bite.
  Command command = InstallCommand(exe, dir);
  command.run_as = UnprivilegedUser();
  Outcome r = Execute(command);
  EXPECT_EQ(r.out, NoneLinked(dir, exe));
  EXPECT_EQ(r.exit_code, 0);
}

// Hard links cannot cross file systems, whoever asks.
TEST_F(InstallTest, DirectoryOnAnotherFileSystemGivesNineFailureLines) {
  char pattern[] = "/dev/shm/ninesum-install-XXXXXX";
  if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm";
  const std::string dir = pattern;
  struct stat dir_st, exe_st;
  bool other_fs = stat(dir.c_str(), &dir_st) == 0 && stat(exe.c_str(), &exe_st) == 0 &&
                  dir_st.st_dev != exe_st.st_dev;
  Outcome r;
  if (other_fs) r = InstallInto(dir);
  RemoveLinks(dir);
  rmdir(dir.c_str());
  if (!other_fs) GTEST_SKIP() << "/dev/shm is on the same file system as " << root;
  EXPECT_EQ(r.out, NoneLinked(dir, exe));
  EXPECT_EQ(r.exit_code, 0);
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
    EXPECT_EQ(Execute(command).out, NoneLinked("/", exe));
  }
}

TEST_F(InstallTest, StartedAsAToolItLinksTheFileItWasStartedThrough) {
  const std::string bin = root + "/bin";
  MakeDir(bin);
  const std::string md5 = PlaceExecutable(bin + "/md5sum");
  Outcome r = Execute(InstallCommand(md5, bin));
  EXPECT_EQ(r.out, Report(bin, md5, {"md5sum"}));
  EXPECT_EQ(r.exit_code, 0);
  for (const std::string& tool : kTools) EXPECT_TRUE(SameFile(bin + "/" + tool, md5)) << tool;
}

TEST_F(InstallTest, StartedThroughASymbolicLinkItLinksTheTarget) {
  ASSERT_EQ(symlink("ninesum", (root + "/shortcut").c_str()), 0);
  MakeDir(root + "/tools");
  Outcome r = Execute(InstallCommand(root + "/shortcut", root + "/tools"));
  EXPECT_EQ(r.out, Report(root + "/tools", exe));
  EXPECT_TRUE(SameFile(root + "/tools/md5sum", exe));
}

TEST_F(InstallTest, UnwritableOutputStillLinksAndEndsWithOneWriteError) {
  MakeDir(root + "/tools");
  Command install = InstallCommand(exe, root + "/tools");
  install.out = Command::Out::kPath;
  install.out_path = "/dev/full";
  Outcome r = Execute(install);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ninesum: write error: No space left on device\n");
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
