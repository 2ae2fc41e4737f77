// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// b3sum's lists, as b3sum writes them, verified as people run it: without
// --tool, under the names such lists are given, on every chunk kernel.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

// Sizes on and across the chunk (1 KiB), the AVX2 batch (8 KiB), the
// AVX-512 batch (16 KiB) and the verifier's read (256 KiB).
constexpr std::size_t kSizes[] = {0,     1,     1023,       1024,   1025,    8192,
                                  16385, 65536, 256 * 1024, 300000, 1 << 20, (3 << 20) + 7};
constexpr std::size_t kTampered = 9;

std::string Bytes(std::size_t size, std::size_t seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 10)) & 0xff);
  return bytes;
}

std::string Name(std::size_t i) {
  std::string name = "f";
  name.append(std::to_string(i));
  if (i % 3 == 0) name.append(" spaced");
  return name;
}

// Lines of `text` that do not start with `prefix`.
std::string Without(const std::string& text, const std::string& prefix) {
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    if (!line.starts_with(prefix)) kept += line;
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return kept;
}

class B3sumLists : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FindProgram("b3sum")) GTEST_SKIP() << "no b3sum";
    std::string operands;
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
      WriteFile(dir_ / Name(i), Bytes(kSizes[i], i));
      operands += " '" + Name(i) + "'";
    }
    WriteFile(dir_ / "gone", "soon gone");
    ASSERT_EQ(RunShell("b3sum" + operands + " gone > made && echo garbage >> made", dir_.path()).exit_code, 0);
    list_ = ReadFile(dir_ / "made");
    // One byte changed in the middle of a file of 300 000 bytes.
    std::string tampered = Bytes(kSizes[kTampered], kTampered);
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 1);
    WriteFile(dir_ / Name(kTampered), tampered);
    ASSERT_EQ(unlink((dir_ / "gone").c_str()), 0);
    for (std::size_t i = 0; i < std::size(kSizes); ++i) {
      expected_ += Name(i) + (i == kTampered ? ": FAILED\n" : ": OK\n");
    }
    expected_ += "gone: FAILED open or read\n";
  }

  Outcome Check(const std::vector<std::string>& args, const std::string& lanes) {
    Command command = CommandOf(CheckPath(), args);
    command.cwd = dir_.path();
    command.env = {"NINESUM_LANES=" + lanes};
    return Execute(command);
  }

  TempDir dir_;
  std::string list_;
  std::string expected_;
};

// Before BLAKE3 was read, every line of such a list was FAILED.
TEST_F(B3sumLists, SameVerdictsAsB3sumUnderAnyNameOnEveryKernel) {
  for (const char* name : {"SUMS", "B3SUMS", "release.b3", "x.iso.blake3", "SHA256SUMS"}) {
    WriteFile(dir_ / name, list_);
    const Outcome theirs = RunShell(std::string("b3sum --check ") + name, dir_.path());
    for (const char* lanes : {"off", "avx2", "avx512"}) {
      SCOPED_TRACE(std::string(name) + ", lanes " + lanes);
      const Outcome ours = Check({name}, lanes);
      EXPECT_EQ(ours.out, expected_) << ours.err;
      EXPECT_EQ(ours.exit_code, 1);
      EXPECT_EQ(ours.exit_code, theirs.exit_code) << theirs.out << theirs.err;
      // b3sum words a file it cannot open in its own way.
      EXPECT_EQ(Without(ours.out, "gone:"), Without(theirs.out, "gone:"));
      EXPECT_NE(ours.err.find("1 line is improperly formatted"), std::string::npos) << ours.err;
    }
  }
}

// The tag that other tools write, and --tool, which reads the untagged
// lines as b3sum's only: a line of another 64-digit algorithm is FAILED.
TEST_F(B3sumLists, TaggedLinesAndToolB3sum) {
  std::string tagged;
  for (std::size_t at = 0; at < list_.size();) {
    const std::size_t end = list_.find('\n', at);
    const std::string line = list_.substr(at, end - at);
    at = end + 1;
    if (line.size() > 66) {
      tagged.append("BLAKE3 (").append(line, 66).append(") = ").append(line, 0, 64).append("\n");
    } else {
      tagged.append(line).append("\n");
    }
  }
  WriteFile(dir_ / "TAGGED", tagged);
  EXPECT_TRUE(Gave(Check({"TAGGED"}, "avx512"), {expected_,
                                                 "ninesum-check: gone: No such file or directory\n"
                                                 "ninesum-check: WARNING: 1 line is improperly formatted\n"
                                                 "ninesum-check: WARNING: 1 listed file could not be read\n"
                                                 "ninesum-check: WARNING: 1 computed checksum did NOT match\n",
                                                 1}));
  WriteFile(dir_ / "LIST", list_ + DigestOf("sha256sum", Bytes(kSizes[0], 0)) + "  " + Name(0) + "\n");
  const Outcome forced = Check({"--tool", "b3sum", "LIST"}, "avx512");
  EXPECT_EQ(forced.out, expected_ + Name(0) + ": FAILED\n") << forced.err;
  EXPECT_EQ(forced.exit_code, 1);
}

// A large file, which idle cores share out in pieces, and one more: good,
// then changed in one byte of a late piece, then grown by one byte. Under
// a plain name its first read races SHA-256 against BLAKE3, for b3sum's
// list and for sha256sum's alike.
TEST(B3sumLargeFile, SharedOutOverCoresSameVerdictsAsB3sumAndSha256sum) {
  if (!FindProgram("b3sum")) GTEST_SKIP() << "no b3sum";
  TempDir dir;
  std::string bytes = Bytes((24 << 20) + 3, 5);
  WriteFile(dir / "large.iso", bytes);
  WriteFile(dir / "other.img", Bytes((2 << 20) + 9, 6));
  ASSERT_EQ(RunShell("b3sum large.iso other.img > B3SUMS && cp B3SUMS SUMS && "
                     "sha256sum large.iso other.img > CHECKSUMS",
                     dir.path())
                .exit_code,
            0);
  const struct {
    const char* change;
    std::string out;
    int status;
  } cases[] = {{"none", "large.iso: OK\nother.img: OK\n", 0},
               {"late byte", "large.iso: FAILED\nother.img: OK\n", 1},
               {"grown", "large.iso: FAILED\nother.img: OK\n", 1}};
  const struct {
    const char* list;
    const char* peer;
  } lists[] = {{"B3SUMS", "b3sum"}, {"SUMS", "b3sum"}, {"CHECKSUMS", "sha256sum"}};
  for (const auto& c : cases) {
    if (c.change == std::string("late byte")) bytes[(20 << 20) + 11] ^= 1;
    if (c.change == std::string("grown")) bytes.push_back('x');
    WriteFile(dir / "large.iso", bytes);
    for (const auto& l : lists) {
      const Outcome theirs = RunShell(std::string(l.peer) + " --check " + l.list, dir.path());
      for (const char* jobs : {"1", "2", "4"}) {
        SCOPED_TRACE(std::string(c.change) + ", " + l.list + ", -j " + jobs);
        Command command = CommandOf(CheckPath(), {"-j", jobs, l.list});
        command.cwd = dir.path();
        const Outcome ours = Execute(command);
        EXPECT_EQ(ours.out, c.out) << ours.err;
        EXPECT_EQ(ours.exit_code, c.status);
        EXPECT_EQ(ours.out, theirs.out);
        EXPECT_EQ(ours.exit_code, theirs.exit_code);
      }
    }
  }
}

}  // namespace
