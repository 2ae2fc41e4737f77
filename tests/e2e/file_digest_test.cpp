// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// File mode through the real executable: exact digests of file bytes,
// block boundaries, what is passed over, and paths printed byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "base/tools.h"
#include "harness.h"

namespace {

// Bytes that differ at every offset, so a lost or repeated block shows.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 8192) & 0xff);
  return bytes;
}

TEST(FileDigest, EveryToolAcrossBlockBoundaries) {
  TempDir dir;
  const std::pair<std::string, std::size_t> files[] = {
      {"empty", 0}, {"one", 1}, {"block", 8192}, {"block+1", 8193}, {"multi", 3 * 1024 * 1024 + 17},
  };
  for (std::size_t i = 0; i < std::size(files); ++i) WriteFile(dir / files[i].first, Pattern(files[i].second));

  for (const Tool& tool : ToolNames) {
    std::string tool_name(tool.name);
    std::vector<std::string> args{tool_name};
    std::string expected;
    // Lines come in byte order of the paths: block, block+1, empty, multi, one.
    for (const char* name : {"block", "block+1", "empty", "multi", "one"}) {
      args.push_back(name);
      for (const auto& [file, size] : files) {
        if (file == name) expected += FileLine(tool_name, Pattern(size), name);
      }
    }
    EXPECT_TRUE(Gave(RunNinesum(args, dir.path()), {expected})) << tool.name;
  }
}

TEST(FileDigest, FileKeepsWhiteSpaceThatStandardInputTrims) {
  TempDir dir;
  WriteFile(dir / "abc", "abc\n");
  Outcome file = RunNinesum({"md5sum", "abc"}, dir.path());
  Outcome input = RunNinesum({"md5sum"}, dir.path(), "abc\n");
  EXPECT_EQ(file.out, FileLine("md5sum", "abc\n", "abc"));
  EXPECT_EQ(input.out, DigestOf("md5sum", "abc") + "\n");
}

TEST(FileDigest, PassesSilentlyOverWhatCannotBeDigested) {
  TempDir dir;
  WriteFile(dir / "target", "data");
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink("target", (dir / "to-file").c_str()), 0);
  ASSERT_EQ(symlink("sub", (dir / "to-dir").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  WriteFile(dir / "locked", "secret");
  ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);

  Command command =
      CommandOf(NinesumPath(), {"sha1sum", "dangling", "locked", "missing", "sub", "sub/", "to-dir", "to-file"});
  command.cwd = dir.path();
  command.run_as = UnprivilegedUser();  // root would read the locked file
  EXPECT_TRUE(Gave(Execute(command), {FileLine("sha1sum", "data", "to-file")}));
}

TEST(FileDigest, LinesFollowByteOrderNotOperandOrder) {
  TempDir dir;
  WriteFile(dir / "a.c", "A");
  WriteFile(dir / "b.c", "B");
  Outcome r = RunNinesum({"md5sum", "b.c", "./a.c", "a.c", "b.c"}, dir.path());
  EXPECT_EQ(r.out, FileLine("md5sum", "A", "./a.c") + FileLine("md5sum", "A", "a.c") + FileLine("md5sum", "B", "b.c"));
}

TEST(FileDigest, PathsArePrintedByteForByte) {
  TempDir dir;
  const std::string names[] = {"tab\there", "per%cent%s", "new\nline", "bad\xff\xfe utf8", "back\\slash"};
  for (const std::string& name : names) WriteFile(dir / name, name);
  // The backslash name is reached by its escaped spelling; the rest are literal.
  Outcome r = RunNinesum({"sha256sum", "tab\there", "per%cent%s", "new\nline", "bad\xff\xfe utf8", "back\\\\slash"},
                         dir.path());
  std::string expected =
      FileLine("sha256sum", "back\\slash", "back\\slash") +
      FileLine("sha256sum", "bad\xff\xfe utf8", "bad\xff\xfe utf8") + FileLine("sha256sum", "new\nline", "new\nline") +
      FileLine("sha256sum", "per%cent%s", "per%cent%s") + FileLine("sha256sum", "tab\there", "tab\there");
  EXPECT_EQ(r.out, expected);
}

TEST(FileDigest, FifoIsReadUntilItsWriterCloses) {
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::string payload = Pattern(100000);
  std::thread writer([&] {
    // Blocks until ninesum opens the FIFO for reading.
    int fd = open((dir / "fifo").c_str(), O_WRONLY);
    if (fd < 0) return;
    std::string_view rest = payload;
    while (!rest.empty()) {
      ssize_t n = write(fd, rest.data(), std::min<std::size_t>(rest.size(), 777));
      if (n <= 0) break;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    close(fd);
  });
  Outcome r = RunNinesum({"sha512sum", "fifo"}, dir.path());
  writer.join();
  EXPECT_EQ(r.out, FileLine("sha512sum", payload, "fifo"));
}

// /dev/stdin is opened like any other file, and the kernel refuses to open
// a socket that way (ENXIO). With a socket as standard input, as Node.js's
// spawn gives its children, the operand is passed over like any unreadable
// file: no line, status 0. A pipe in between, or no operand, reads it.
TEST(FileDigest, DevStdinOfASocketIsPassedOver) {
  using In = Command::In;
  const std::string data = "abc\n";
  const std::string line = FileLine("sha256sum", data, "/dev/stdin");
  const std::string exe = NinesumPath();
  struct Case {
    In in;
    std::string exe;
    std::vector<std::string> argv;
    std::string out;
  } cases[] = {
      {In::kPipe, exe, {exe, "sha256sum", "/dev/stdin"}, line},
      {In::kSocket, exe, {exe, "sha256sum", "/dev/stdin"}, ""},
      {In::kSocket, "/bin/sh", {"sh", "-c", "cat | exec \"$0\" sha256sum /dev/stdin", exe}, line},
      {In::kSocket, exe, {exe, "sha256sum"}, DigestOf("sha256sum", "abc") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.argv) + (c.in == In::kSocket ? " reading a socket" : " reading a pipe"));
    Command command;
    command.exe = c.exe;
    command.argv = c.argv;
    command.in = c.in;
    command.in_data = data;
    Outcome r = Execute(command);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
  }
}

TEST(FileDigest, NothingToDigestPrintsNothingAndLeavesStdinAlone) {
  TempDir dir;
  EXPECT_TRUE(Gave(RunNinesum({"md5sum", "*.none", "missing"}, dir.path(), "would be digested"), {""}));
}

}  // namespace
