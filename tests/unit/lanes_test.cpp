// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The lanes against libgcrypt, through NewDigest, and BLAKE3's against its
// scalar reference: the published test messages in every lane of every
// path the processor has, files of unequal lengths through
// DigestFilesInLanes with lanes refilled as files end, and a file that
// cannot be read among others that can.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/tools.h"
#include "digest/blake3.h"
#include "digest/digest.h"
#include "digest/lane_files.h"

namespace {

// SHA-384 and SHA-512 have AVX-512 lanes alone; a path without lanes for
// a digest is passed over.
constexpr Algorithm kLaneAlgorithms[] = {Algorithm::kMd5,    Algorithm::kSha1,   Algorithm::kSha224, Algorithm::kSha256,
                                         Algorithm::kSha384, Algorithm::kSha512, Algorithm::kBlake3};

std::string Reference(Algorithm algorithm, const std::string& message) {
  if (algorithm == Algorithm::kBlake3) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(message.data());
    return HexDigest(Blake3Of({bytes, message.size()}));
  }
  Result<DigestState> state = NewDigest(algorithm);
  if (!state) return "no state: " + state.failure().reason;
  AddBytes(**state, message);
  Result<std::string> hex = FinishHex(**state);
  return hex ? *hex : "no digest: " + hex.failure().reason;
}

// Bytes that differ from file to file and from block to block.
std::string Filler(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  unsigned x = seed * 2654435761U + 1;
  for (char& c : bytes) {
    x = x * 1103515245U + 12345U;
    c = static_cast<char>(x >> 23);
  }
  return bytes;
}

// Digests `messages` through `set`: each lane takes the next message as it
// comes free and gets its bytes in pieces of `piece`. The hex digests, in
// the messages' order.
std::vector<std::string> DigestInLanes(LaneSet& set, const std::vector<std::string>& messages, std::size_t piece) {
  std::vector<std::string> digests(messages.size());
  struct Feed {
    std::size_t message = 0;
    std::size_t offset = 0;
  };
  std::vector<Feed> feeds(LaneWidth(set));
  std::size_t next = 0;
  for (;;) {
    for (std::size_t lane = 0; lane < feeds.size(); ++lane) {
      if (StateOfLane(set, lane) == LaneState::kIdle && next < messages.size()) {
        StartLane(set, lane);
        feeds[lane] = {next++, 0};
      }
      Feed& feed = feeds[lane];
      while (StateOfLane(set, lane) == LaneState::kOpen && LaneBlocks(set, lane) == 0) {
        const std::string& message = messages[feed.message];
        std::span<char> space = LaneSpace(set, lane);
        const std::size_t count = std::min({piece, space.size(), message.size() - feed.offset});
        std::memcpy(space.data(), message.data() + feed.offset, count);
        FillLane(set, lane, count);
        feed.offset += count;
        if (feed.offset == message.size()) EndLane(set, lane);
      }
    }
    const std::size_t blocks = CompressLanes(set);
    // A BLAKE3 lane of one chunk or less finishes with no block digested.
    bool took = false;
    for (std::size_t lane = 0; lane < feeds.size(); ++lane) {
      if (StateOfLane(set, lane) != LaneState::kFinished) continue;
      digests[feeds[lane].message] = HexDigest(TakeLaneDigest(set, lane).Bytes());
      took = true;
    }
    if (blocks == 0 && !took) return digests;
  }
}

class LanePathTest : public ::testing::TestWithParam<LanePath> {
 protected:
  void SetUp() override {
    if (LanesFor(Algorithm::kMd5, GetParam()).lanes == 0) GTEST_SKIP() << "this processor lacks the path";
  }
};

std::string PathName(const ::testing::TestParamInfo<LanePath>& info) {
  return info.param == LanePath::kAvx512 ? "Avx512" : "Avx2";
}

INSTANTIATE_TEST_SUITE_P(Paths, LanePathTest, ::testing::Values(LanePath::kAvx512, LanePath::kAvx2), PathName);

// FIPS 180-4's and RFC 1321's messages, each lane given every one of them
// in turn while its neighbours hold others, so that a word taken from the
// wrong lane or a lane left unmasked shows.
TEST_P(LanePathTest, PublishedMessagesInEveryLane) {
  const std::vector<std::string> published = {
      "",
      "abc",
      "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
      "u",
      std::string(1000000, 'a'),
  };
  for (Algorithm algorithm : kLaneAlgorithms) {
    if (LanesFor(algorithm, GetParam()).lanes == 0) continue;
    Result<LaneSetPtr> set = NewLaneSet(algorithm, GetParam());
    ASSERT_TRUE(set) << set.failure().reason;
    const std::size_t width = LaneWidth(**set);
    EXPECT_EQ(width, LanesFor(algorithm, GetParam()).lanes);
    // Lane l starts on message l mod 5, and refills take the list in turn.
    std::vector<std::string> messages;
    for (std::size_t turn = 0; turn < published.size(); ++turn) {
      for (std::size_t lane = 0; lane < width; ++lane) messages.push_back(published[(lane + turn) % published.size()]);
    }
    const std::vector<std::string> digests = DigestInLanes(**set, messages, 1000);
    for (std::size_t i = 0; i < messages.size(); ++i) {
      ASSERT_EQ(digests[i], Reference(algorithm, messages[i]))
          << "message " << i << " of length " << messages[i].size();
    }
  }
}

// SHA-384 and SHA-512 in their 8 AVX-512 lanes against FIPS 180-4's
// published digests, not libgcrypt's, in every lane at once.
TEST(Lanes, Sha512FamilyPublishedDigests) {
  if (LanesFor(Algorithm::kMd5, LanePath::kAvx512).lanes == 0) GTEST_SKIP() << "this processor lacks AVX-512";
  const std::string two_blocks =
      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
      "u";
  struct Case {
    Algorithm algorithm;
    std::string message;
    const char* hex;
  };
  const Case cases[] = {
      {Algorithm::kSha512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80"
       "e2a9"
       "ac94fa54ca49f"},
      {Algorithm::kSha512, two_blocks,
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd265"
       "45e9"
       "6e55b874be909"},
      {Algorithm::kSha512, std::string(1000000, 'a'),
       "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2"
       "e4ea"
       "db217ad8cc09b"},
      {Algorithm::kSha384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {Algorithm::kSha384, two_blocks,
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {Algorithm::kSha384, std::string(1000000, 'a'),
       "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(LanesFor(c.algorithm, LanePath::kAvx512).lanes, 8U);
    Result<LaneSetPtr> set = NewLaneSet(c.algorithm, LanePath::kAvx512);
    ASSERT_TRUE(set) << set.failure().reason;
    const std::vector<std::string> digests = DigestInLanes(**set, std::vector<std::string>(8, c.message), 4096);
    for (std::size_t lane = 0; lane < digests.size(); ++lane) {
      EXPECT_EQ(digests[lane], c.hex) << "lane " << lane << ", message of length " << c.message.size();
    }
  }
}

// Lengths at the edges of the padding, from one byte to many blocks, in
// pieces that cut blocks anywhere, with lanes ending at different times.
TEST_P(LanePathTest, UnequalLengthsInAnyPieces) {
  const std::size_t lengths[] = {0,   1,   55,  56,   57,   63,   64,   65,   111,  112,  119,   120,
                                 127, 128, 129, 1000, 1023, 1024, 1025, 2048, 3073, 4096, 16385, 70001};
  std::vector<std::string> messages;
  for (unsigned i = 0; i < 40; ++i) messages.push_back(Filler(lengths[(i * 7) % std::size(lengths)], i));
  for (Algorithm algorithm : kLaneAlgorithms) {
    if (LanesFor(algorithm, GetParam()).lanes == 0) continue;
    for (std::size_t piece : {1U, 13U, 64U, 100000U}) {
      Result<LaneSetPtr> set = NewLaneSet(algorithm, GetParam(), 256);
      ASSERT_TRUE(set) << set.failure().reason;
      const std::vector<std::string> digests = DigestInLanes(**set, messages, piece);
      for (std::size_t i = 0; i < messages.size(); ++i) {
        ASSERT_EQ(digests[i], Reference(algorithm, messages[i]))
            << "length " << messages[i].size() << " piece " << piece;
      }
    }
  }
}

// A lane holding less than a block is left out of the compressions the
// others go on with, and its message comes out whole afterwards.
TEST_P(LanePathTest, WaitingLaneKeepsItsState) {
  for (Algorithm algorithm : kLaneAlgorithms) {
    if (LanesFor(algorithm, GetParam()).lanes == 0) continue;
    Result<LaneSetPtr> set = NewLaneSet(algorithm, GetParam(), 1024);
    ASSERT_TRUE(set) << set.failure().reason;
    LaneSet& lanes = **set;
    // Whole blocks and 2 bytes more, whichever the block size: for
    // BLAKE3, a chunk, the most it digests in lanes before more comes.
    const std::size_t head = algorithm == Algorithm::kBlake3 ? kBlake3ChunkBytes + 2 : 130;
    const std::string waiting = Filler(head + 170, 1);
    const std::string running = Filler(5000, 2);
    auto fill = [&](std::size_t lane, std::string_view bytes) {
      std::span<char> space = LaneSpace(lanes, lane);
      ASSERT_GE(space.size(), bytes.size());
      std::memcpy(space.data(), bytes.data(), bytes.size());
      FillLane(lanes, lane, bytes.size());
    };
    StartLane(lanes, 0);
    fill(0, std::string_view(waiting).substr(0, head));
    StartLane(lanes, 1);
    const std::size_t first = LaneBlocks(lanes, 0);
    ASSERT_GE(first, 1U);
    EXPECT_EQ(CompressLanes(lanes), first);  // lane 0's first blocks; lane 1 holds none
    EXPECT_EQ(LaneBlocks(lanes, 0), 0U);
    for (std::size_t at = 0; at < running.size(); at += 1000) {
      fill(1, std::string_view(running).substr(at, 1000));
      while (CompressLanes(lanes) > 0) {
      }
    }
    EndLane(lanes, 1);
    fill(0, std::string_view(waiting).substr(head));
    EndLane(lanes, 0);
    while (CompressLanes(lanes) > 0) {
    }
    ASSERT_EQ(StateOfLane(lanes, 0), LaneState::kFinished);
    ASSERT_EQ(StateOfLane(lanes, 1), LaneState::kFinished);
    EXPECT_EQ(HexDigest(TakeLaneDigest(lanes, 0).Bytes()), Reference(algorithm, waiting));
    EXPECT_EQ(HexDigest(TakeLaneDigest(lanes, 1).Bytes()), Reference(algorithm, running));
    EXPECT_EQ(StateOfLane(lanes, 0), LaneState::kIdle);
  }
}

class LaneFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/ninesum-lanes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    for (int fd : fds_) close(fd);
    std::filesystem::remove_all(root_);
  }

  // Writes a file of `contents` and opens it for the lanes.
  int OpenFile(const std::string& contents) {
    const std::string path = root_ + "/" + std::to_string(fds_.size());
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    EXPECT_GE(out, 0);
    EXPECT_EQ(write(out, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    close(out);
    return Keep(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  }
  int Keep(int fd) {
    EXPECT_GE(fd, 0);
    fds_.push_back(fd);
    return fd;
  }

  // Runs DigestFilesInLanes over `fds` (tag = index): each file's outcome,
  // its digest as hex or its read's errno as the caller's Failure.
  std::map<std::size_t, Result<std::string>> DigestFiles(Algorithm algorithm, LanePath path,
                                                         const std::vector<int>& fds) {
    std::map<std::size_t, Result<std::string>> outcomes;
    std::size_t next = 0;
    const Status run = DigestFilesInLanes(
        algorithm, path,
        [&]() -> std::optional<LaneFile> {
          if (next == fds.size()) return std::nullopt;
          return LaneFile{fds[next], next++};
        },
        [&](const LaneOutcome& outcome) {
          EXPECT_FALSE(outcomes.contains(outcome.tag)) << "tag " << outcome.tag << " done twice";
          if (outcome.err != 0) {
            EXPECT_TRUE(outcome.digest.empty()) << "tag " << outcome.tag;
            outcomes.emplace(outcome.tag, ErrnoFailure(outcome.err));
          } else {
            outcomes.emplace(outcome.tag, HexDigest(outcome.digest));
          }
        });
    EXPECT_TRUE(run) << run.failure().reason;
    return outcomes;
  }

  std::string root_;
  std::vector<int> fds_;
};

// More files than lanes, so that lanes are refilled, of lengths from
// nothing to several reads, each against libgcrypt, on every path.
TEST_F(LaneFilesTest, FilesOfUnequalLengthsOnEveryPath) {
  const std::size_t lengths[] = {0,   1,      55,   56,    63,    64,    65,    119,    120,    127,
                                 128, 129,    4096, 65535, 65536, 65537, 65599, 131072, 200003, 300000,
                                 17,  1000,   5000, 99999, 1,     0,     64,    70000,  12345,  65473,
                                 2,   524288, 1023, 1024,  1025,  2047,  2048,  3073,   16384,  16385};
  std::vector<std::string> contents;
  std::vector<int> fds;
  for (unsigned i = 0; i < std::size(lengths); ++i) {
    contents.push_back(Filler(lengths[i], i));
    fds.push_back(OpenFile(contents.back()));
  }
  for (LanePath path : {LanePath::kAvx512, LanePath::kAvx2}) {
    if (LanesFor(Algorithm::kMd5, path).lanes == 0) continue;
    for (Algorithm algorithm : kLaneAlgorithms) {
      if (LanesFor(algorithm, path).lanes == 0) continue;
      for (int fd : fds) ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
      const std::map<std::size_t, Result<std::string>> outcomes = DigestFiles(algorithm, path, fds);
      ASSERT_EQ(outcomes.size(), fds.size());
      for (const auto& [tag, hex] : outcomes) {
        ASSERT_TRUE(hex) << hex.failure().reason;
        EXPECT_EQ(*hex, Reference(algorithm, contents[tag])) << "length " << contents[tag].size();
      }
    }
  }
}

// A descriptor that fails to read (a directory: EISDIR) is that file's
// failure; the files around it, sharing the lanes, are still right.
TEST_F(LaneFilesTest, ReadFailureIsThatFileAlone) {
  if (LanesFor(Algorithm::kMd5).lanes == 0) GTEST_SKIP() << "no lane path here";
  std::vector<std::string> contents;
  std::vector<int> fds;
  for (unsigned i = 0; i < 20; ++i) {
    contents.push_back(Filler(1000 * i + i, i));
    fds.push_back(i == 5 ? Keep(open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) : OpenFile(contents.back()));
  }
  const std::map<std::size_t, Result<std::string>> outcomes = DigestFiles(Algorithm::kMd5, ChosenLanePath(), fds);
  ASSERT_EQ(outcomes.size(), fds.size());
  for (const auto& [tag, hex] : outcomes) {
    if (tag == 5) {
      ASSERT_FALSE(hex);
      EXPECT_EQ(hex.failure().err, EISDIR);
      EXPECT_EQ(hex.failure().reason, std::strerror(EISDIR));
    } else {
      ASSERT_TRUE(hex) << tag << ": " << hex.failure().reason;
      EXPECT_EQ(*hex, Reference(Algorithm::kMd5, contents[tag])) << tag;
    }
  }
}

// The leave rule weighs the lanes a run really fills: as many as the
// descriptors allow, which may be fewer than the kernel has.
TEST_F(LaneFilesTest, LeaveRuleIsToldTheLanesThatRun) {
  const std::size_t lanes = LanesFor(Algorithm::kMd5).lanes;
  if (lanes == 0) GTEST_SKIP() << "no lane path here";
  std::vector<int> fds;
  for (unsigned i = 0; i < 20; ++i) fds.push_back(OpenFile(Filler(200000, i)));
  for (std::size_t max_files : {std::size_t{1}, std::size_t{3}, lanes, std::size_t{64}}) {
    for (int fd : fds) ASSERT_EQ(lseek(fd, 0, SEEK_SET), 0);
    std::size_t next = 0, done = 0;
    std::vector<std::size_t> widths;
    LaneHooks hooks;
    hooks.leave = [&](std::span<const LaneLoad>, std::size_t width) {
      widths.push_back(width);
      return false;
    };
    const Status run = DigestFilesInLanes(
        Algorithm::kMd5,
        [&]() -> std::optional<LaneFile> {
          if (next == fds.size()) return std::nullopt;
          return LaneFile{fds[next], next++, 200000};
        },
        [&](const LaneOutcome& outcome) { done += outcome.err == 0 ? 1 : 0; }, max_files, hooks);
    ASSERT_TRUE(run) << run.failure().reason;
    EXPECT_EQ(done, fds.size()) << "max_files " << max_files;
    // A lone lane asks for a file only once its own is done: nothing is
    // left in the lanes to leave.
    ASSERT_EQ(widths.empty(), max_files == 1) << "max_files " << max_files;
    for (std::size_t width : widths) EXPECT_EQ(width, std::min(lanes, max_files)) << "max_files " << max_files;
  }
}

// Where there are no lanes the caller is told so before any file is taken.
TEST(Lanes, NoLanePathTakesNoFile) {
  struct Case {
    Algorithm algorithm;
    LanePath path;
  };
  const Case cases[] = {
      {Algorithm::kMd5, LanePath::kOff},     {Algorithm::kSha256, LanePath::kOff},
      {Algorithm::kSha512, LanePath::kAvx2}, {Algorithm::kSha384, LanePath::kAvx2},
      {Algorithm::kSha512, LanePath::kOff},  {Algorithm::kSha3_256, LanePath::kAvx2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanesFor(c.algorithm, c.path).lanes, 0U);
    bool asked = false;
    const Status run = DigestFilesInLanes(
        c.algorithm, c.path,
        [&]() -> std::optional<LaneFile> {
          asked = true;
          return std::nullopt;
        },
        [](const LaneOutcome&) {});
    EXPECT_FALSE(run);
    EXPECT_FALSE(asked);
  }
}

bool ProcessorHas(LanePath path) { return path == LanePath::kOff || LanesFor(Algorithm::kMd5, path).lanes > 0; }

// NINESUM_LANES caps the path, read once per process: each case runs in a
// fresh copy of this test program.
TEST(LanesDeathTest, EnvironmentCapsThePath) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* value;
    LanePath cap;
  };
  const Case cases[] = {
      {"off", LanePath::kOff}, {"avx2", LanePath::kAvx2}, {"avx512", LanePath::kAvx512}, {"", LanePath::kAvx512}};
  for (const Case& c : cases) {
    LanePath expected = c.cap;
    while (!ProcessorHas(expected)) expected = static_cast<LanePath>(static_cast<int>(expected) - 1);
    EXPECT_EXIT(
        {
          setenv("NINESUM_LANES", c.value, 1);
          const bool right =
              ChosenLanePath() == expected && (LanesFor(Algorithm::kMd5).lanes == 0) == (expected == LanePath::kOff);
          std::_Exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "NINESUM_LANES=" << c.value;
  }
}

}  // namespace
