// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/lanes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "digest/blake3.h"
#include "digest/blake3_gather.h"
#include "digest/digest.h"

namespace {

constexpr std::size_t kMaxWords = 8;
// 32-bit units of chaining state: 16 lanes of 8 32-bit words, or 8 lanes
// of 8 64-bit ones.
constexpr std::size_t kStateUnits = kMaxWords * kMaxLanes;

// What the lanes need to know of an algorithm besides its kernel: the
// chaining words, their size (4 bytes, or 8 for SHA-512 and SHA-384) and
// initial values, and whether the words and the length in the padding are
// big-endian (the SHA family) or little (MD5). A block is sixteen words,
// and the length at its end two.
struct LaneAlgorithm {
  Algorithm algorithm;
  std::size_t words;
  std::size_t word_bytes;
  std::uint64_t initial[kMaxWords];
  bool big_endian;
};

// clang-format off
constexpr LaneAlgorithm kLaneAlgorithms[] = {
    {Algorithm::kMd5, 4, 4, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, false},
    {Algorithm::kSha1, 5, 4, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0}, true},
    {Algorithm::kSha256, 8, 4,
     {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}, true},
    // SHA-224: SHA-256's compression from other initial values, its
    // digest the first seven words.
    {Algorithm::kSha224, 8, 4,
     {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939, 0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4}, true},
    {Algorithm::kSha512, 8, 8,
     {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
      0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179}, true},
    // SHA-384: SHA-512's compression from other initial values, its
    // digest the first six words.
    {Algorithm::kSha384, 8, 8,
     {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
      0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4}, true},
};
// clang-format on

// Every algorithm's block fits the buffers' and its digest a LaneDigest.
constexpr bool ShapesFit() {
  for (const LaneAlgorithm& entry : kLaneAlgorithms) {
    if (entry.words > kMaxWords || 16 * entry.word_bytes > kMaxLaneBlockBytes) return false;
    if (entry.words * entry.word_bytes > sizeof(LaneDigest::bytes)) return false;
  }
  return true;
}
static_assert(ShapesFit());

const LaneAlgorithm* FindLaneAlgorithm(Algorithm algorithm) {
  for (const LaneAlgorithm& entry : kLaneAlgorithms) {
    if (entry.algorithm == algorithm) return &entry;
  }
  return nullptr;
}

}  // namespace

struct Lane {
  unsigned char* buffer = nullptr;  // one of the set's buffers
  std::size_t begin = 0;            // the bytes held and not yet digested: [begin, end)
  std::size_t end = 0;
  std::uint64_t length = 0;  // of the message so far, in bytes
  LaneState state = LaneState::kIdle;
  Blake3 tree;  // BLAKE3: the chaining values of the chunks digested, as a stream's
};

// BLAKE3 has no chaining state to pad and carry from block to block: its
// lanes gather whole chunks, 1 KiB each, from all the lanes that hold some
// into the wide kernels' steps, four 4 KiB files to a 16-lane step, their
// parents too (digest/blake3_gather.h), and each lane's subtrees go onto
// its own tree. The last chunk's tail, and the message of one chunk alone,
// whose chunk is the root, are digested as the lane finishes.
struct LaneSet {
  const LaneAlgorithm* algorithm = nullptr;  // nullptr for BLAKE3
  const Blake3Kernel* blake3 = nullptr;      // BLAKE3's kernels, or nullptr
  std::unique_ptr<Blake3GatherRoom> gather;  // BLAKE3's
  LaneKernel kernel{};
  LaneBuffers buffers;          // its count is the lanes in use: the kernel may have more
  std::size_t block_bytes = 0;  // the algorithm's block
  alignas(64) std::uint32_t state[kStateUnits] = {};
  Lane lanes[kMaxLanes];
};

namespace {

// Word w of a lane's chaining state, laid out as digest/lane_kernels.h
// says: a 64-bit word is two 32-bit units, low half first.
std::size_t StateUnit(const LaneSet& set, std::size_t w, std::size_t lane) {
  return (w * set.kernel.lanes + lane) * (set.algorithm->word_bytes / 4);
}

void SetStateWord(LaneSet& set, std::size_t w, std::size_t lane, std::uint64_t value) {
  const std::size_t at = StateUnit(set, w, lane);
  set.state[at] = static_cast<std::uint32_t>(value);
  if (set.algorithm->word_bytes == 8) set.state[at + 1] = static_cast<std::uint32_t>(value >> 32);
}

std::uint64_t StateWord(const LaneSet& set, std::size_t w, std::size_t lane) {
  const std::size_t at = StateUnit(set, w, lane);
  const std::uint64_t high = set.algorithm->word_bytes == 8 ? set.state[at + 1] : 0;
  return high << 32 | set.state[at];
}

// Bytes a lane may still take after those it holds: its buffer less the
// room its padding needs.
std::size_t RoomLeft(const LaneSet& set, const Lane& entry) { return set.buffers.capacity - kLanePadRoom - entry.end; }

}  // namespace

void LaneSetDeleter::operator()(LaneSet* set) const { delete set; }

Result<LaneSetPtr> NewLaneSet(Algorithm algorithm, LanePath path, std::size_t read_bytes) {
  const LaneKernel kernel = LanesFor(algorithm, path);
  const LaneAlgorithm* shape = FindLaneAlgorithm(algorithm);
  const Blake3Kernel* blake3 = algorithm == Algorithm::kBlake3 ? Blake3KernelFor(path) : nullptr;
  if (kernel.lanes == 0 || (shape == nullptr && blake3 == nullptr)) {
    return Failure{"no lane path for this digest here", {}};
  }
  LaneSetPtr set(new (std::nothrow) LaneSet);
  if (!set) return ErrnoFailure(ENOMEM);
  set->algorithm = shape;
  set->blake3 = blake3;
  if (blake3 != nullptr) {
    set->gather.reset(new (std::nothrow) Blake3GatherRoom);
    if (!set->gather) return ErrnoFailure(ENOMEM);
  }
  set->kernel = kernel;
  set->block_bytes = blake3 != nullptr ? kBlake3ChunkBytes : 16 * shape->word_bytes;
  Result<LaneBuffers> buffers = NewLaneBuffers(kernel.lanes, set->block_bytes, read_bytes);
  if (!buffers) return buffers.failure();
  set->buffers = std::move(*buffers);
  for (std::size_t lane = 0; lane < set->buffers.count; ++lane)
    set->lanes[lane].buffer = set->buffers.buffers[lane].get();
  return set;
}

std::size_t LaneWidth(const LaneSet& set) { return set.buffers.count; }

LaneState StateOfLane(const LaneSet& set, std::size_t lane) { return set.lanes[lane].state; }

void StartLane(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kIdle) return;
  if (set.blake3 != nullptr) {
    entry.tree = NewBlake3(set.blake3);
  } else {
    for (std::size_t w = 0; w < set.algorithm->words; ++w) SetStateWord(set, w, lane, set.algorithm->initial[w]);
  }
  entry.begin = entry.end = 0;
  entry.length = 0;
  entry.state = LaneState::kOpen;
}

std::span<char> LaneSpace(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kOpen) return {};
  // The bytes held move to the front, at most a block's worth when a file
  // is read, so that the space after them is a whole read.
  if (entry.begin > 0) {
    std::memmove(entry.buffer, entry.buffer + entry.begin, entry.end - entry.begin);
    entry.end -= entry.begin;
    entry.begin = 0;
  }
  char* space = reinterpret_cast<char*>(entry.buffer) + entry.end;
  return {space, RoomLeft(set, entry)};
}

void FillLane(LaneSet& set, std::size_t lane, std::size_t count) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kOpen || count > RoomLeft(set, entry)) return;
  entry.end += count;
  entry.length += count;
}

void EndLane(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kOpen) return;
  if (set.blake3 != nullptr) {
    // Whole chunks still held are digested first; the rest, as it finishes.
    entry.state = LaneBlocks(set, lane) > 0 ? LaneState::kEnded : LaneState::kFinished;
    return;
  }
  // 0x80, then zeros up to the length field at the block's end (8 bytes,
  // 16 for 64-bit words), then the length in bits: the held bytes become
  // whole blocks. Lengths past 2^64 bits are not reached; the upper 8
  // bytes of a 16-byte field are zeros.
  const std::size_t block = set.block_bytes;
  const std::size_t field = 2 * set.algorithm->word_bytes;
  const std::size_t zeros = (block + block - 1 - field - entry.length % block) % block + (field - 8);
  unsigned char* at = entry.buffer + entry.end;
  *at++ = 0x80;
  std::memset(at, 0, zeros);
  at += zeros;
  const std::uint64_t bits = entry.length * 8;
  for (int i = 0; i < 8; ++i) {
    const int shift = set.algorithm->big_endian ? 56 - 8 * i : 8 * i;
    *at++ = static_cast<unsigned char>(bits >> shift);
  }
  entry.end = static_cast<std::size_t>(at - entry.buffer);
  entry.state = LaneState::kEnded;
}

void DropLane(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  entry.begin = entry.end = 0;
  entry.state = LaneState::kIdle;
}

std::uint64_t LaneMessageLength(const LaneSet& set, std::size_t lane) { return set.lanes[lane].length; }

std::size_t LaneBlocks(const LaneSet& set, std::size_t lane) {
  const Lane& entry = set.lanes[lane];
  // A BLAKE3 message of one chunk or less: that chunk is the root, and waits for the lane to finish.
  if (set.blake3 != nullptr && entry.length <= kBlake3ChunkBytes) return 0;
  return (entry.end - entry.begin) / set.block_bytes;
}

namespace {

// The whole chunks the lanes hold, up to kBlake3GatherMost, through the
// wide kernels together, onto each lane's tree. Returns the most chunks
// any one lane gave.
std::size_t CompressBlake3Lanes(LaneSet& set) {
  Blake3Run runs[kMaxLanes];
  std::size_t lanes[kMaxLanes];
  std::size_t count = 0;
  std::size_t chunks = 0;
  std::size_t most = 0;
  for (std::size_t lane = 0; lane < set.buffers.count; ++lane) {
    Lane& entry = set.lanes[lane];
    const std::size_t taken = std::min(LaneBlocks(set, lane), kBlake3GatherMost - chunks);
    if (taken == 0) continue;
    runs[count] = {&entry.tree, entry.buffer + entry.begin, taken, entry.length};
    lanes[count++] = lane;
    chunks += taken;
    most = std::max(most, taken);
  }
  if (count == 0) return 0;
  Blake3AddRuns(*set.blake3, {runs, count}, *set.gather);
  for (std::size_t r = 0; r < count; ++r) {
    Lane& entry = set.lanes[lanes[r]];
    entry.begin += runs[r].count * kBlake3ChunkBytes;
    if (entry.state == LaneState::kEnded && LaneBlocks(set, lanes[r]) == 0) entry.state = LaneState::kFinished;
  }
  return most;
}

// The digest of a finished BLAKE3 lane: its tree, and the bytes it holds
// after its last whole chunk.
LaneDigest Blake3LaneDigest(Lane& entry) {
  Blake3Add(entry.tree, {reinterpret_cast<const char*>(entry.buffer + entry.begin), entry.end - entry.begin});
  const Blake3Digest bytes = Blake3Finish(entry.tree);
  LaneDigest digest;
  std::copy(bytes.begin(), bytes.end(), digest.bytes);
  digest.size = bytes.size();
  return digest;
}

}  // namespace

std::size_t CompressLanes(LaneSet& set) {
  if (set.blake3 != nullptr) return CompressBlake3Lanes(set);
  const unsigned char* data[kMaxLanes] = {};
  std::uint32_t mask = 0;
  std::size_t blocks = 0;
  for (std::size_t lane = 0; lane < set.buffers.count; ++lane) {
    const std::size_t held = LaneBlocks(set, lane);
    if (held == 0) continue;
    mask |= 1U << lane;
    data[lane] = set.lanes[lane].buffer + set.lanes[lane].begin;
    blocks = (blocks == 0 || held < blocks) ? held : blocks;
  }
  if (mask == 0) return 0;
  set.kernel.compress(set.state, data, blocks, mask);
  for (std::size_t lane = 0; lane < set.buffers.count; ++lane) {
    if (((mask >> lane) & 1U) == 0) continue;
    Lane& entry = set.lanes[lane];
    entry.begin += blocks * set.block_bytes;
    if (entry.state == LaneState::kEnded && entry.begin == entry.end) entry.state = LaneState::kFinished;
  }
  return blocks;
}

LaneDigest TakeLaneDigest(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  LaneDigest digest;
  if (entry.state != LaneState::kFinished) return digest;
  if (set.blake3 != nullptr) {
    digest = Blake3LaneDigest(entry);
    DropLane(set, lane);
    return digest;
  }
  digest.size = InfoOf(set.algorithm->algorithm).digest_size;
  const std::size_t word_bytes = set.algorithm->word_bytes;
  for (std::size_t i = 0; i < digest.size; ++i) {
    const std::size_t byte = set.algorithm->big_endian ? word_bytes - 1 - i % word_bytes : i % word_bytes;
    digest.bytes[i] = static_cast<unsigned char>(StateWord(set, i / word_bytes, lane) >> (8 * byte));
  }
  DropLane(set, lane);
  return digest;
}
