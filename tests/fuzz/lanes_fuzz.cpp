// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The lanes against libgcrypt. The input chooses the digest, the path
// (among those this processor has), the lanes' buffer size, a set of
// messages whose lengths sit mostly at the padding's edges, and then a
// schedule: which lane acts next, how many bytes it is fed, when it ends,
// when the lanes compress and when a finished digest is taken. Every
// message's digest must be libgcrypt's through NewDigest; BLAKE3's, whose
// lanes gather chunks of several messages into one vector step, must be
// the scalar reference Blake3Of's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/tools.h"
#include "digest/blake3.h"
#include "digest/digest.h"
#include "digest/lane_files.h"

namespace {

constexpr Algorithm kLaneAlgorithmsFuzzed[] = {Algorithm::kMd5,    Algorithm::kSha1,   Algorithm::kSha224,
                                               Algorithm::kSha256, Algorithm::kSha384, Algorithm::kSha512,
                                               Algorithm::kBlake3};
// Lengths around one and two blocks' padding (64-byte blocks and 128-byte
// ones), and a few longer.
constexpr std::size_t kLengths[] = {0,   1,   3,   55,  56,  57,  63,  64,  65,  111, 112, 119, 120, 121,  127,
                                    128, 129, 183, 184, 191, 192, 193, 239, 240, 241, 255, 256, 257, 1000, 4103};
// BLAKE3's: around one chunk (1 KiB), the one that may be the root, and
// around several, up to more than a 16-lane step's worth in one message.
constexpr std::size_t kChunkLengths[] = {0,    1,    63,   64,    65,    1000,  1023,  1024,  1025,  1087,
                                         2047, 2048, 2049, 3072,  3073,  4095,  4096,  4097,  5000,  8191,
                                         8192, 8193, 9217, 12288, 16383, 16384, 16385, 17409, 33792, 40000};

// The bytes one feeding gives a lane, at most.
constexpr std::size_t kPieces[] = {1, 7, 55, 63, 64, 65, 128, 300, 100000};

// Reads the input a byte at a time; zeros once it is spent.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Spent() const { return at >= size; }
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

std::string Message(std::size_t length, std::uint8_t seed) {
  std::string bytes(length, '\0');
  std::uint32_t x = seed * 2654435761U + 1;
  for (char& c : bytes) {
    x = x * 1103515245U + 12345U;
    c = static_cast<char>(x >> 24);
  }
  return bytes;
}

struct Feed {
  std::size_t message = 0;
  std::size_t offset = 0;
};

struct Run {
  LaneSet& set;
  const std::vector<std::string>& messages;
  std::vector<std::string> digests;
  std::vector<Feed> feeds;
  std::size_t next = 0;
};

// One turn of `lane`: an idle lane takes the next message, an open one is
// fed up to `piece` bytes or ended, a finished one gives up its digest.
void Turn(Run& run, std::size_t lane, std::size_t piece) {
  Feed& feed = run.feeds[lane];
  switch (StateOfLane(run.set, lane)) {
    case LaneState::kIdle:
      if (run.next < run.messages.size()) {
        StartLane(run.set, lane);
        feed = {run.next++, 0};
      }
      return;
    case LaneState::kOpen: {
      const std::string& message = run.messages[feed.message];
      if (feed.offset == message.size()) {
        EndLane(run.set, lane);
        return;
      }
      std::span<char> space = LaneSpace(run.set, lane);
      const std::size_t count = std::min({piece, space.size(), message.size() - feed.offset});
      std::memcpy(space.data(), message.data() + feed.offset, count);
      FillLane(run.set, lane, count);
      feed.offset += count;
      return;
    }
    case LaneState::kEnded: return;
    case LaneState::kFinished: run.digests[feed.message] = HexDigest(TakeLaneDigest(run.set, lane).Bytes()); return;
  }
}

// Brings every message to its digest, whatever state the schedule left.
void Drain(Run& run) {
  for (;;) {
    bool busy = false;
    for (std::size_t lane = 0; lane < run.feeds.size(); ++lane) {
      Turn(run, lane, 100000);
      busy = busy || StateOfLane(run.set, lane) != LaneState::kIdle;
    }
    if (!busy && run.next == run.messages.size()) return;
    CompressLanes(run.set);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input{data, size};
  const std::uint8_t choice = input.Next();
  const Algorithm algorithm = kLaneAlgorithmsFuzzed[choice % std::size(kLaneAlgorithmsFuzzed)];
  // The paths this processor has for the digest (SHA-384 and SHA-512 have AVX-512 alone).
  std::vector<LanePath> paths;
  for (LanePath path : {LanePath::kAvx2, LanePath::kAvx512}) {
    if (LanesFor(algorithm, path).lanes > 0) paths.push_back(path);
  }
  if (paths.empty()) return 0;
  const LanePath path = paths[(choice / std::size(kLaneAlgorithmsFuzzed)) % paths.size()];
  // Small buffers fill up often, so that lanes must wait for a compression;
  // BLAKE3's hold a few chunks, whose subtrees join before they leave.
  const std::size_t read_bytes = (algorithm == Algorithm::kBlake3 ? 1024 : 64) * (1 + input.Next() % 8);

  std::vector<std::string> messages(1 + input.Next() % 40);
  for (std::string& message : messages) {
    const std::uint8_t length = input.Next();
    const std::size_t base = algorithm == Algorithm::kBlake3 ? kChunkLengths[length % std::size(kChunkLengths)]
                                                             : kLengths[length % std::size(kLengths)];
    message = Message(base + (length >= 0xf0 ? length % 16 : 0), input.Next());
  }

  Result<LaneSetPtr> set = NewLaneSet(algorithm, path, read_bytes);
  if (!set) std::abort();
  Run run{**set, messages, std::vector<std::string>(messages.size()), std::vector<Feed>(LaneWidth(**set))};
  while (!input.Spent()) {
    const std::uint8_t lane = input.Next();
    const std::uint8_t action = input.Next();
    if (action % 8 == 0) {
      CompressLanes(run.set);
    } else {
      Turn(run, lane % run.feeds.size(), kPieces[action % std::size(kPieces)]);
    }
  }
  Drain(run);

  for (std::size_t i = 0; i < messages.size(); ++i) {
    if (algorithm == Algorithm::kBlake3) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(messages[i].data());
      if (run.digests[i] != HexDigest(Blake3Of({bytes, messages[i].size()}))) std::abort();
      continue;
    }
    Result<DigestState> state = NewDigest(algorithm);
    if (!state) std::abort();
    AddBytes(**state, messages[i]);
    const Result<std::string> expected = FinishHex(**state);
    if (!expected || run.digests[i] != *expected) std::abort();
  }
  return 0;
}
