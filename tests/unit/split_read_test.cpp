// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A large file's BLAKE3 shared out over threads gives the digest of the
// whole file as the single stream reads it: with and without bytes after
// the last whole piece, and when the file grew after its size was taken,
// on all cores (the pieces read with pread) and on two (mapped). Where it
// shrank, or cannot be read, the split says so instead.
#include "check/split_read.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/descriptor.h"
#include "digest/blake3.h"
#include "digest/digest.h"
#include "tests/unit/scratch_file.h"

namespace {

std::vector<unsigned char> Bytes(std::size_t size) { return PatternBytes(size, 2463534242U); }

// Holds this thread, and the threads it starts, to its first `count`
// cores while it lives.
class HeldToCores {
 public:
  explicit HeldToCores(std::size_t count) {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t held;
    CPU_ZERO(&held);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < static_cast<int>(count); ++cpu) {
      if (CPU_ISSET(cpu, &before_)) CPU_SET(cpu, &held), ++taken;
    }
    sched_setaffinity(0, sizeof held, &held);
  }
  ~HeldToCores() { sched_setaffinity(0, sizeof before_, &before_); }
  HeldToCores(const HeldToCores&) = delete;
  HeldToCores& operator=(const HeldToCores&) = delete;

 private:
  cpu_set_t before_;
};

TEST(Blake3Split, TheWholeFilesDigestOrTheSingleStream) {
  constexpr std::size_t kMiB = 1 << 20;
  struct Case {
    std::size_t bytes;   // in the file
    std::size_t said;    // its size when it was looked at
    bool single_stream;  // the split gives way
  } cases[] = {
      {9 * kMiB + 5, 9 * kMiB + 5, false},  // nine pieces and a tail
      {16 * kMiB, 16 * kMiB, false},        // whole pieces only
      {20 * kMiB + 7, 12 * kMiB, false},    // grew: read on to the end
      {12 * kMiB, 20 * kMiB, true},         // shrank: a piece ends early
  };
  std::vector<char> block(kVerifyBlockSize);
  for (const Case& c : cases) {
    const std::vector<unsigned char> bytes = Bytes(c.bytes);
    const int fd = UnlinkedFileOf(bytes);
    ASSERT_GE(fd, 0);
    FileCloser closer(fd);
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    for (const bool two_cores : {false, true}) {
      std::optional<HeldToCores> held;
      if (two_cores) held.emplace(2);
      for (std::size_t threads : {1u, 7u}) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(threads) + " threads" +
                     (two_cores ? ", two cores" : ""));
        FileProgress progress;
        const std::optional<Result<std::string>> split = Blake3Split(fd, c.said, block, progress, threads);
        ASSERT_EQ(split.has_value(), !c.single_stream);
        if (c.single_stream) {
          EXPECT_EQ(progress.done.load(), 0u) << "the single stream counts its read afresh";
          continue;
        }
        ASSERT_TRUE(*split) << split->failure().reason;
        EXPECT_EQ(**split, HexDigest(Blake3Of(bytes)));
        EXPECT_EQ(progress.done.load(), c.bytes);
      }
    }
    // The descriptor's own position is left for the single stream.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0);
  }
}

TEST(Blake3Split, AFailedReadIsTheFilesFailure) {
  const int fd = open("/tmp", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  FileCloser closer(fd);
  std::vector<char> block(kVerifyBlockSize);
  FileProgress progress;
  const std::optional<Result<std::string>> split = Blake3Split(fd, 64u << 20, block, progress, 3);
  ASSERT_TRUE(split.has_value());
  ASSERT_FALSE(*split);
  EXPECT_EQ(split->failure().err, EISDIR);
}

}  // namespace
