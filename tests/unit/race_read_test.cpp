// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A first read raced against BLAKE3: its outcome is that of both reads,
// whichever ends first; BLAKE3's match ends the candidate's read; where
// BLAKE3 does not match, the borrowed cores are given back once, on the
// candidate's thread, while it still reads. And a
// shared read that is settled elsewhere stops with its reader.
#include "check/race_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/descriptor.h"
#include "check/shared_read.h"
#include "digest/blake3.h"
#include "digest/digest.h"
#include "tests/unit/scratch_file.h"

namespace {

using A = Algorithm;

std::vector<unsigned char> Bytes(std::size_t size) { return PatternBytes(size, 88172645U); }

TEST(RaceBlake3, TheOutcomeOfBothReadsWhicheverEndsFirst) {
  const std::vector<unsigned char> bytes = Bytes((9 << 20) + 123);
  const int fd = UnlinkedFileOf(bytes);
  ASSERT_GE(fd, 0);
  FileCloser closer(fd);
  const std::string blake3 = HexDigest(Blake3Of(bytes));
  const std::string other(64, '0');
  enum class Candidate { kMatches, kMisses, kFails };
  enum class Verdict { kCandidate, kBlake3, kNone, kFailure };
  struct Case {
    const char* what;
    Candidate candidate;
    const std::string& hex;
    Verdict verdict;
    std::size_t computed;
  } cases[] = {
      {"the candidate matches", Candidate::kMatches, other, Verdict::kCandidate, 0},
      {"BLAKE3 matches", Candidate::kMisses, blake3, Verdict::kBlake3, 2},
      {"neither matches", Candidate::kMisses, other, Verdict::kNone, 2},
      {"BLAKE3 matches where the candidate's read failed", Candidate::kFails, blake3, Verdict::kBlake3, 2},
      {"the candidate's failure where BLAKE3 does not match", Candidate::kFails, other, Verdict::kFailure, 2},
  };
  for (const Case& c : cases) {
    for (std::size_t threads : {1u, 2u, 6u}) {
      FileProgress progress;
      int given_back = 0;
      // A miss waits for BLAKE3 to be done, by its match or by the cores
      // given back, as a read longer than BLAKE3's would.
      const CandidateRead candidate = [&]() -> Result<Match> {
        if (c.candidate == Candidate::kFails) return ErrnoFailure(EIO);
        if (c.candidate == Candidate::kMatches) return Match(A::kSha256);
        while (!SettledElsewhere(progress) && given_back == 0) {
          progress.after_block();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Match();
      };
      const std::optional<RacedRead> raced =
          RaceBlake3(fd, bytes.size(), c.hex, threads, progress, candidate, [&] { ++given_back; });
      ASSERT_TRUE(raced.has_value()) << c.what;
      // Not where BLAKE3 matched: the cores stay lent until the file is settled.
      EXPECT_EQ(given_back, c.verdict == Verdict::kBlake3 ? 0 : 1) << c.what;
      if (c.computed != 0) {
        EXPECT_EQ(raced->computed, c.computed) << c.what;
      }
      switch (c.verdict) {
        case Verdict::kCandidate:
          ASSERT_TRUE(raced->match) << c.what;
          EXPECT_EQ(*raced->match, Match(A::kSha256)) << c.what;
          break;
        case Verdict::kBlake3:
          ASSERT_TRUE(raced->match) << c.what << ", " << threads << " threads";
          EXPECT_EQ(*raced->match, Match(A::kBlake3)) << c.what << ", " << threads << " threads";
          break;
        case Verdict::kNone:
          ASSERT_TRUE(raced->match) << c.what;
          EXPECT_FALSE(raced->match->has_value()) << c.what;
          break;
        case Verdict::kFailure:
          ASSERT_FALSE(raced->match) << c.what;
          EXPECT_EQ(raced->match.failure().err, EIO) << c.what;
          break;
      }
      // BLAKE3 reads with pread: the candidate's offset is its own.
      EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 0) << c.what;
    }
  }
}

// A candidate that misses at once, long before BLAKE3 of 64 MiB on one
// thread could be done: BLAKE3 stops, and is left to a read of its own.
TEST(RaceBlake3, AQuickMissLeavesBlake3ToAReadOfItsOwn) {
  const std::vector<unsigned char> bytes = Bytes(64 << 20);
  const int fd = UnlinkedFileOf(bytes);
  ASSERT_GE(fd, 0);
  FileCloser closer(fd);
  FileProgress progress;
  int given_back = 0;
  const std::optional<RacedRead> raced = RaceBlake3(
      fd, bytes.size(), HexDigest(Blake3Of(bytes)), 1, progress, [] { return Result<Match>(Match()); },
      [&] { ++given_back; });
  ASSERT_TRUE(raced.has_value());
  ASSERT_TRUE(raced->match);
  if (raced->computed == 1) {
    EXPECT_FALSE(raced->match->has_value()) << "BLAKE3 is not called a match it did not finish";
  } else {
    // BLAKE3 was done first after all: its match stands.
    EXPECT_EQ(*raced->match, Match(A::kBlake3));
  }
  EXPECT_EQ(given_back, raced->computed == 1 ? 1 : 0);
}

// A candidate that reads a block at a time until a condition holds, or a
// minute has passed (a failure): BLAKE3's match ends its read; BLAKE3's
// miss gives the cores back while it still reads, not at its end.
TEST(RaceBlake3, Blake3EndsTheCandidatesReadOrGivesTheCoresBackEarly) {
  const std::vector<unsigned char> bytes = Bytes(3 << 20);
  const int fd = UnlinkedFileOf(bytes);
  ASSERT_GE(fd, 0);
  FileCloser closer(fd);
  const std::string blake3 = HexDigest(Blake3Of(bytes));
  const std::string other(64, '0');
  for (bool matches : {true, false}) {
    for (std::size_t threads : {1u, 4u}) {
      FileProgress progress;
      int blocks_drawn = 0;
      progress.after_block = [&] { ++blocks_drawn; };
      int given_back = 0;
      bool ended = false;
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      const CandidateRead candidate = [&]() -> Result<Match> {
        while (std::chrono::steady_clock::now() < give_up) {
          progress.after_block();
          ended = matches ? SettledElsewhere(progress) : given_back == 1;
          if (ended) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Match();
      };
      const std::optional<RacedRead> raced =
          RaceBlake3(fd, bytes.size(), matches ? blake3 : other, threads, progress, candidate, [&] { ++given_back; });
      ASSERT_TRUE(raced.has_value());
      EXPECT_TRUE(ended) << (matches ? "BLAKE3's match" : "the cores") << " never came, " << threads << " threads";
      ASSERT_TRUE(raced->match);
      EXPECT_EQ(*raced->match, matches ? Match(A::kBlake3) : Match());
      EXPECT_EQ(given_back, matches ? 0 : 1);
      EXPECT_GT(blocks_drawn, 0) << "the file's own hook is still called";
      EXPECT_TRUE(progress.after_block != nullptr) << "and given back to the file";
      EXPECT_EQ(progress.settled_elsewhere, nullptr);
    }
  }
}

// Settled elsewhere before it starts, a shared read stops after a block,
// its reader thread with it, rather than waiting for room that never comes.
TEST(DigestShared, SettledElsewhereStopsTheReaderToo) {
  const std::vector<unsigned char> bytes = Bytes(8 << 20);
  const int fd = UnlinkedFileOf(bytes);
  ASSERT_GE(fd, 0);
  FileCloser closer(fd);
  for (std::size_t threads : {1u, 3u}) {
    ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    std::vector<DigestState> states;
    for (A algorithm : {A::kSha256, A::kSha3_256}) {
      Result<DigestState> state = NewDigest(algorithm);
      ASSERT_TRUE(state);
      states.push_back(std::move(*state));
    }
    const std::atomic<bool> settled{true};
    FileProgress progress;
    progress.settled_elsewhere = &settled;
    const std::optional<Status> digested = DigestShared(fd, states, progress, threads);
    ASSERT_TRUE(digested.has_value());
    EXPECT_TRUE(*digested);
    EXPECT_LT(progress.done.load(), bytes.size());
  }
}

}  // namespace
