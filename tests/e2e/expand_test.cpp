// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// File operands through the real executable: which paths a run digests,
// and in what order, for literal and pattern operands.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using Paths = std::vector<std::string>;

// The path of every output line ("hex  path"), in output order.
Paths PathsOf(const Outcome& result) {
  Paths paths;
  std::size_t start = 0;
  while (start < result.out.size()) {
    std::size_t end = result.out.find('\n', start);
    if (end == std::string::npos) end = result.out.size();
    std::string line = result.out.substr(start, end - start);
    std::size_t gap = line.find("  ");
    paths.push_back(gap == std::string::npos ? "<malformed line: " + line + ">" : line.substr(gap + 2));
    start = end + 1;
  }
  return paths;
}

Paths Digested(const std::vector<std::string>& operands, const std::string& cwd,
               std::optional<unsigned> run_as = std::nullopt) {
  std::vector<std::string> args{"md5sum"};
  args.insert(args.end(), operands.begin(), operands.end());
  Command command = CommandOf(NinesumPath(), args);
  command.cwd = cwd;
  command.in_data = "stdin must stay unread";
  command.run_as = run_as;
  Outcome r = Execute(command);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  return PathsOf(r);
}

// A working directory with hidden and upper-case names, names holding
// special bytes, a two-byte name, subdirectories and a link to one.
class ExpandTree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"a.c", "b.c", ".x.c", "B.c", "p", "p.c", "q.c", "a*b", "ab", "x1", "x[1]", "é", "-"}) {
      WriteFile(dir_ / file, file);
    }
    ASSERT_EQ(mkdir((dir_ / "q").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir_ / "sub").c_str(), 0755), 0);
    WriteFile(dir_ / "q/b", "");
    WriteFile(dir_ / "sub/s.c", "");
    WriteFile(dir_ / "sub/t.h", "");
    ASSERT_EQ(symlink("sub", (dir_ / "link").c_str()), 0);
  }

  TempDir dir_;
};

struct ExpandCase {
  std::vector<std::string> operands;
  Paths paths;
};

TEST_F(ExpandTree, OperandsGiveTheseLinesInThisOrder) {
  const ExpandCase kCases[] = {
      // Hidden names match; byte order puts "." and upper case first.
      {{"*.c"}, {".x.c", "B.c", "a.c", "b.c", "p.c", "q.c"}},
      {{".*"}, {".x.c"}},
      {{"b*", "B*"}, {"B.c", "b.c"}},
      // A name before its extensions, and "q.c" before "q/b".
      {{"q/*", "q*", "p*"}, {"p", "p.c", "q.c", "q/b"}},
      // Pattern paths are cleaned; literal operands stay as typed.
      {{"./*.h", "sub//*.h", "./sub/./t.h"}, {"./sub/./t.h", "sub/t.h"}},
      {{"sub/../b.c", "sub/../b*"}, {"b.c", "sub/../b.c"}},
      {{"link/*.c"}, {"link/s.c"}},
      {{"*/*.c"}, {"link/s.c", "sub/s.c"}},
      // Duplicates collapse; the same file under two spellings does not.
      {{"a.c", "a.c", "*.c", "./a.c"}, {"./a.c", ".x.c", "B.c", "a.c", "b.c", "p.c", "q.c"}},
      // Escapes and sets reach names with special bytes.
      {{"a\\*b"}, {"a*b"}},
      {{"a*b"}, {"a*b", "ab"}},
      {{"a\\b"}, {"ab"}},
      {{"x[1]"}, {"x1"}},
      {{"x[[]1]", "x\\[1]"}, {"x[1]"}},
      {{"?"}, {"-", "p", "é"}},
      {{"[^a-z]"}, {"-", "é"}},
      {{"-"}, {"-"}},
      // Nothing: empty final element, listings never hold "." or "..",
      // no match, malformed anywhere, missing literal, empty operand.
      {{"*/"}, {}},
      {{"*/."}, {}},
      {{"*/.."}, {}},
      {{"*//s.c"}, {}},
      {{"nothing*"}, {}},
      {{"[a"}, {}},
      {{"s[/]b"}, {}},
      {{"[a/*.c"}, {}},
      {{"sub/*.c\\"}, {}},
      {{"missing.c"}, {}},
      {{""}, {}},
  };
  for (const ExpandCase& c : kCases) {
    std::string shown;
    for (const std::string& operand : c.operands) shown += " '" + operand + "'";
    EXPECT_EQ(Digested(c.operands, dir_.path()), c.paths) << "operands:" << shown;
  }
}

TEST_F(ExpandTree, PatternThatMatchesNothingWritesNothing) {
  EXPECT_TRUE(Gave(RunNinesum({"sha256sum", "*.none"}, dir_.path(), "abc"), {""}));
}

// ".." in a pattern is resolved by the system, through the link, while the
// printed path is cleaned on its text: the listing comes from real/, the
// file opened and printed is work/a.c.
TEST(Expand, DotDotThroughALinkListsTheTargetsParent) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "real/sub").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "work").c_str(), 0755), 0);
  WriteFile(dir / "real/a.c", "real");
  WriteFile(dir / "real/only.c", "real");
  WriteFile(dir / "work/a.c", "work");
  WriteFile(dir / "work/w.c", "work");
  ASSERT_EQ(symlink("../real/sub", (dir / "work/src").c_str()), 0);

  Outcome r = RunNinesum({"md5sum", "src/../*.c"}, dir / "work");
  EXPECT_EQ(r.out, DigestOf("md5sum", "work") + "  a.c\n");
}

TEST(Expand, SearchableButUnreadableDirectory) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "locked").c_str(), 0755), 0);
  WriteFile(dir / "locked/f.c", "");
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0311), 0);
  // Root reads every directory: run unprivileged for the check to bite.
  std::optional<unsigned> user = UnprivilegedUser();
  EXPECT_EQ(Digested({"locked/*.c"}, dir.path(), user), Paths{});
  EXPECT_EQ(Digested({"locked/f.c"}, dir.path(), user), Paths{"locked/f.c"});
}

// Listings that start at the root: the paths are "/name", however many
// slashes lead. The test's own file is reached through the root listing
// from its absolute path, with the first directory's name replaced by a
// pattern, so that nothing else is digested.
TEST(Expand, PatternsFromTheRoot) {
  TempDir dir;
  WriteFile(dir / "f.c", "root");
  const std::string path = dir / "f.c";  // "/tmp/ninesum-test-XXXXXX/f.c"
  const std::size_t second_slash = path.find('/', 1);
  ASSERT_GE(second_slash, 3u) << path;
  const std::string top = path.substr(1, second_slash - 1);  // "tmp"
  const std::string rest = path.substr(second_slash);        // "/ninesum-test-XXXXXX/f.c"
  const std::string line = FileLine("md5sum", "root", path);

  const std::vector<std::string> kOperands = {
      "/*" + rest,                                           // "/*/ninesum-test-XXXXXX/f.c"
      "//" + top.substr(0, 1) + "?" + top.substr(2) + rest,  // "//t?p/ninesum-test-XXXXXX/f.c"
      "/[" + top.substr(0, 1) + "]" + top.substr(1) + rest,  // "/[t]mp/ninesum-test-XXXXXX/f.c"
  };
  for (const std::string& operand : kOperands) {
    EXPECT_TRUE(Gave(RunNinesum({"md5sum", operand}), {line})) << operand;
  }
}

// A thousand copies of one pattern over a thousand files: the file list
// holds each path once, so the run needs the address space that one copy
// needs (under 8 MB here), where keeping every copy took more than 80 MB.
TEST(Expand, RepeatedOperandsNeedTheMemoryOfOne) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer cannot run under RLIMIT_AS";
  constexpr int kFiles = 1000;
  constexpr int kCopies = 1000;
  TempDir dir;
  std::string expected;
  for (int i = 0; i < kFiles; ++i) {
    // Longer than a short string's inline buffer, so that each copy of a
    // path costs a heap block as well.
    char name[64];
    std::snprintf(name, sizeof name, "file-with-a-name-longer-than-inline-%05d", i);
    WriteFile(dir / name, "");
    expected += FileLine("md5sum", "", name);
  }
  std::vector<std::string> args{"md5sum"};
  args.insert(args.end(), kCopies, "f*");
  Command command = CommandOf(NinesumPath(), args);
  command.cwd = dir.path();
  command.limits = {{RLIMIT_AS, 32ULL << 20}};
  Outcome r = Execute(command);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes of output, " << expected.size() << " expected";
}

// Operands far deeper than any path the system accepts: they must neither
// exhaust the stack nor hold up the run, at the depth limit or just below.
TEST(Expand, OperandsAtTheDepthLimitEndQuietly) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "d/x").c_str(), 0755), 0);
  WriteFile(dir / "f.c", "");
  for (int slashes : {9999, 10000}) {
    std::string operand = "d*";
    for (int i = 0; i < slashes; ++i) operand += "/x";
    EXPECT_EQ(Digested({operand, "*.c"}, dir.path()), Paths{"f.c"}) << slashes << " slashes";
  }
}

}  // namespace
