// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The mapped read against the whole-buffer digest: every window boundary
// (a file ending just before, on and after one, several windows) gives the
// digest of the bytes, for several states at once, counts every byte into
// the progress, and leaves the offset at the end for the reads after it.
#include "check/mapped_read.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(MappedRead, EveryWindowBoundaryGivesTheDigestOfTheBytes) {
  const std::uint64_t window = 16 * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  for (std::uint64_t size : {window - 1, window, window + 1, 3 * window + 4097, 2 * window + kVerifyBlockSize}) {
    SCOPED_TRACE(size);
    const std::string bytes = RandomBytes(size);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fflush(file), 0);
    const int fd = fileno(file);
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    std::vector<DigestState> states;
    for (Algorithm algorithm : {Algorithm::kSha256, Algorithm::kMd5, Algorithm::kSha3_256}) {
      states.push_back(std::move(*NewDigest(algorithm)));
    }
    FileProgress progress;
    ASSERT_TRUE(DigestMapped(fd, size, states, progress, window));
    EXPECT_EQ(progress.done.load(), size);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(size));
    EXPECT_EQ(*FinishHex(*states[0]), *StrHash("sha256sum", bytes));
    EXPECT_EQ(*FinishHex(*states[1]), *StrHash("md5sum", bytes));
    EXPECT_EQ(*FinishHex(*states[2]), *StrHash("sha3sum256", bytes));
    std::fclose(file);
  }
}

}  // namespace
