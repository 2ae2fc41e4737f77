// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/lanes.h"

#include <cpuid.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "base/descriptor.h"
#include "digest/digest.h"
#include "digest/lane_kernels.h"

namespace {

constexpr std::size_t kMaxBlockBytes = 128;
constexpr std::size_t kMaxWords = 8;
// Room kept free at the end of each lane's buffer for the padding and
// length, at most a block and 17 bytes, so that a message can always be ended.
constexpr std::size_t kPadRoom = 2 * kMaxBlockBytes;
// 32-bit units of chaining state: 16 lanes of 8 32-bit words, or 8 lanes
// of 8 64-bit ones.
constexpr std::size_t kStateUnits = kMaxWords * kMaxLanes;

// A kernel, the lanes it fills and its gain: the rate at which its lanes
// digest files in memory on one core, over libgcrypt's single stream with
// 8 KiB updates, both measured with bench/lanes_probe on a 2-core AMD EPYC
// with AVX-512 and the SHA extensions (MD5 3646 against 759 MB/s, SHA-1
// 3752 against 1870, SHA-256 2929 against 1769, SHA-512 2095 against 1020;
// with AVX2, MD5 1617, SHA-1 1792, SHA-256 1055). No kernel is no lane
// path. Where the processor has the SHA extensions, libgcrypt's single
// stream of SHA-1 and SHA-256 outruns the 8 AVX2 lanes, so those kernels
// are not chosen there unless a caller asks for their path. Without the
// extensions the single stream is slower and the true gain larger: the
// figures here then understate it, which makes a file leave the lanes a
// little early, never late.
struct Kernel {
  LaneCompress compress;
  std::size_t lanes;
  double gain = 0;
  bool slower_than_sha_extensions = false;
};

// What the lanes need to know of an algorithm besides its kernels: the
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
  Kernel kernels[3];  // indexed by LanePath
};

// clang-format off
constexpr LaneAlgorithm kLaneAlgorithms[] = {
    {Algorithm::kMd5, 4, 4, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, false,
     {{nullptr, 0}, {Md5Avx2, 8, 2.1}, {Md5Avx512, 16, 4.8}}},
    {Algorithm::kSha1, 5, 4, {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0}, true,
     {{nullptr, 0}, {Sha1Avx2, 8, 0.96, true}, {Sha1Avx512, 16, 2.0}}},
    {Algorithm::kSha256, 8, 4,
     {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19}, true,
     {{nullptr, 0}, {Sha256Avx2, 8, 0.6, true}, {Sha256Avx512, 16, 1.66}}},
    // SHA-224: SHA-256's compression from other initial values, its
    // digest the first seven words.
    {Algorithm::kSha224, 8, 4,
     {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939, 0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4}, true,
     {{nullptr, 0}, {Sha256Avx2, 8, 0.6, true}, {Sha256Avx512, 16, 1.66}}},
    // SHA-512 in AVX-512 alone: 8 lanes of 64-bit words, 2.7 GB/s here
    // against libgcrypt's 0.68. Four 64-bit lanes of AVX2 were not measured
    // to beat that.
    {Algorithm::kSha512, 8, 8,
     {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
      0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179}, true,
     {{nullptr, 0}, {nullptr, 0}, {Sha512Avx512, 8, 2.05}}},
    // SHA-384: SHA-512's compression from other initial values, its
    // digest the first six words.
    {Algorithm::kSha384, 8, 8,
     {0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
      0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4}, true,
     {{nullptr, 0}, {nullptr, 0}, {Sha512Avx512, 8, 2.05}}},
};
// clang-format on

// Every kernel's state fits the set's: its words of all its lanes.
constexpr bool StateFits() {
  for (const LaneAlgorithm& entry : kLaneAlgorithms) {
    for (const Kernel& kernel : entry.kernels) {
      if (entry.words * kernel.lanes * entry.word_bytes / 4 > kStateUnits) return false;
      if (kernel.lanes > kMaxLanes || 16 * entry.word_bytes > kMaxBlockBytes) return false;
    }
  }
  return true;
}
static_assert(StateFits());

const LaneAlgorithm* FindLaneAlgorithm(Algorithm algorithm) {
  for (const LaneAlgorithm& entry : kLaneAlgorithms) {
    if (entry.algorithm == algorithm) return &entry;
  }
  return nullptr;
}

bool Narrower(LanePath a, LanePath b) { return static_cast<int>(a) < static_cast<int>(b); }

// The widest path the processor and its operating system run.
// __builtin_cpu_supports also checks that the system saves the registers.
LanePath WidestPath() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return LanePath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return LanePath::kAvx2;
  return LanePath::kOff;
}

struct PathName {
  std::string_view name;
  LanePath path;
};
constexpr PathName kPathNames[] = {{"off", LanePath::kOff}, {"avx2", LanePath::kAvx2}, {"avx512", LanePath::kAvx512}};

// The widest path NINESUM_LANES allows: any value it does not name allows all.
LanePath AllowedPath() {
  const char* value = std::getenv("NINESUM_LANES");
  if (value == nullptr) return LanePath::kAvx512;
  for (const PathName& entry : kPathNames) {
    if (entry.name == value) return entry.path;
  }
  return LanePath::kAvx512;
}

LanePath ProcessorPath() {
  static const LanePath widest = WidestPath();
  return widest;
}

// The kernel for `algorithm` on `path`, or none.
Kernel FindKernel(Algorithm algorithm, LanePath path) {
  const LaneAlgorithm* entry = FindLaneAlgorithm(algorithm);
  if (entry == nullptr || Narrower(ProcessorPath(), path)) return {nullptr, 0};
  return entry->kernels[static_cast<int>(path)];
}

}  // namespace

struct Lane {
  unsigned char* buffer = nullptr;
  std::size_t begin = 0;  // the bytes held and not yet digested: [begin, end)
  std::size_t end = 0;
  std::uint64_t length = 0;  // of the message so far, in bytes
  LaneState state = LaneState::kIdle;
};

struct LaneSet {
  const LaneAlgorithm* algorithm = nullptr;
  Kernel kernel{};
  std::size_t width = 0;        // lanes with a buffer; the kernel may have more
  std::size_t capacity = 0;     // bytes in each lane's buffer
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

}  // namespace

// CPUID leaf 7: EBX bit 29 is the SHA extensions. (clang 14's
// __builtin_cpu_supports has no name for them.)
bool HasShaExtensions() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && ((ebx >> 29) & 1U) != 0;
  }();
  return has;
}

LanePath ChosenLanePath() {
  static const LanePath chosen = Narrower(AllowedPath(), ProcessorPath()) ? AllowedPath() : ProcessorPath();
  return chosen;
}

std::size_t LaneCount(Algorithm algorithm, LanePath path) { return FindKernel(algorithm, path).lanes; }

namespace {

// The kernel the lanes use for `algorithm` here, or none.
Kernel ChosenKernel(Algorithm algorithm) {
  const Kernel kernel = FindKernel(algorithm, ChosenLanePath());
  return kernel.slower_than_sha_extensions && HasShaExtensions() ? Kernel{nullptr, 0} : kernel;
}

}  // namespace

std::size_t LaneCount(Algorithm algorithm) { return ChosenKernel(algorithm).lanes; }

double LaneGain(Algorithm algorithm) { return ChosenKernel(algorithm).gain; }

void LaneSetDeleter::operator()(LaneSet* set) const {
  for (Lane& lane : set->lanes) delete[] lane.buffer;
  delete set;
}

Result<LaneSetPtr> NewLaneSet(Algorithm algorithm, LanePath path, std::size_t read_bytes) {
  const Kernel kernel = FindKernel(algorithm, path);
  if (kernel.compress == nullptr) return Failure{"no lane path for this digest here", {}};
  LaneSetPtr set(new (std::nothrow) LaneSet);
  if (!set) return ErrnoFailure(ENOMEM);
  set->algorithm = FindLaneAlgorithm(algorithm);
  set->kernel = kernel;
  set->block_bytes = 16 * set->algorithm->word_bytes;
  // A lane reads only while it holds less than a block, so the buffer
  // needs the read, a block's remainder before it and the padding after.
  set->capacity = std::max(read_bytes, set->block_bytes) + set->block_bytes + kPadRoom;
  // Short of memory, fewer lanes: each one still digests correctly.
  while (set->width < kernel.lanes) {
    unsigned char* buffer = new (std::nothrow) unsigned char[set->capacity]();
    if (buffer == nullptr) break;
    set->lanes[set->width++].buffer = buffer;
  }
  if (set->width == 0) return ErrnoFailure(ENOMEM);
  return set;
}

std::size_t LaneWidth(const LaneSet& set) { return set.width; }

LaneState StateOfLane(const LaneSet& set, std::size_t lane) { return set.lanes[lane].state; }

void StartLane(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kIdle) return;
  for (std::size_t w = 0; w < set.algorithm->words; ++w) SetStateWord(set, w, lane, set.algorithm->initial[w]);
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
  return {space, set.capacity - kPadRoom - entry.end};
}

void FillLane(LaneSet& set, std::size_t lane, std::size_t count) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kOpen || count > set.capacity - kPadRoom - entry.end) return;
  entry.end += count;
  entry.length += count;
}

void EndLane(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kOpen) return;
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
  return (entry.end - entry.begin) / set.block_bytes;
}

std::size_t CompressLanes(LaneSet& set) {
  const unsigned char* data[kMaxLanes] = {};
  std::uint32_t mask = 0;
  std::size_t blocks = 0;
  for (std::size_t lane = 0; lane < set.width; ++lane) {
    const std::size_t held = LaneBlocks(set, lane);
    if (held == 0) continue;
    mask |= 1U << lane;
    data[lane] = set.lanes[lane].buffer + set.lanes[lane].begin;
    blocks = (blocks == 0 || held < blocks) ? held : blocks;
  }
  if (mask == 0) return 0;
  set.kernel.compress(set.state, data, blocks, mask);
  for (std::size_t lane = 0; lane < set.width; ++lane) {
    if (((mask >> lane) & 1U) == 0) continue;
    Lane& entry = set.lanes[lane];
    entry.begin += blocks * set.block_bytes;
    if (entry.state == LaneState::kEnded && entry.begin == entry.end) entry.state = LaneState::kFinished;
  }
  return blocks;
}

std::string TakeLaneDigest(LaneSet& set, std::size_t lane) {
  Lane& entry = set.lanes[lane];
  if (entry.state != LaneState::kFinished) return {};
  unsigned char digest[kMaxWords * 8];
  const std::size_t size = InfoOf(set.algorithm->algorithm).digest_size;
  const std::size_t word_bytes = set.algorithm->word_bytes;
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t byte = set.algorithm->big_endian ? word_bytes - 1 - i % word_bytes : i % word_bytes;
    digest[i] = static_cast<unsigned char>(StateWord(set, i / word_bytes, lane) >> (8 * byte));
  }
  DropLane(set, lane);
  return HexDigest({digest, size});
}

namespace {

using NextFile = std::function<std::optional<LaneFile>()>;
using FileDone = std::function<void(std::size_t tag, Result<std::string> hex)>;

// One call of DigestFilesInLanes: the lanes and the file each one reads.
struct FileRun {
  LaneSet& set;
  const NextFile& next;
  const FileDone& done;
  const LaneHooks& hooks;
  LaneFile files[kMaxLanes] = {};
  bool more = true;  // whether `next` may still hand out a file
};

// Hands a lane's outcome, made by `make`, to `done`. Its text (the hex
// digest, a read failure's reason) is allocated; where memory runs out for
// it, the outcome is a failure with no text and `err` instead. A bad_alloc
// let out would leave the other lanes' files without an outcome, and their
// caller waiting on them for ever.
template <typename Make>
void Report(FileRun& run, std::size_t lane, int err, Make make) {
  std::optional<Result<std::string>> outcome;
  try {
    outcome.emplace(make());
  } catch (const std::bad_alloc&) {
    outcome.emplace(Failure{{}, {}, err});
  }
  run.done(run.files[lane].tag, std::move(*outcome));
}

// Gives an idle lane the next file; false when none is left.
bool StartNextFile(FileRun& run, std::size_t lane) {
  if (!run.more) return false;
  std::optional<LaneFile> file = run.next();
  if (!file) {
    run.more = false;
    return false;
  }
  run.files[lane] = *file;
  StartLane(run.set, lane);
  return true;
}

// Brings a lane to where it holds a block to digest: an idle lane takes
// the next file, an open one reads until it holds a block or its file
// ends. A lane that stays idle has no file left to take.
void FeedLane(FileRun& run, std::size_t lane) {
  for (;;) {
    const LaneState state = StateOfLane(run.set, lane);
    if (state == LaneState::kIdle) {
      if (!StartNextFile(run, lane)) return;
      continue;
    }
    if (state != LaneState::kOpen || LaneBlocks(run.set, lane) > 0) return;
    const Result<std::size_t> got = ReadSome(run.files[lane].fd, LaneSpace(run.set, lane));
    if (!got) {
      DropLane(run.set, lane);
      Report(run, lane, got.failure().err, [&]() -> Result<std::string> { return got.failure(); });
    } else if (*got == 0) {
      EndLane(run.set, lane);
    } else {
      FillLane(run.set, lane, *got);
      if (run.hooks.read) run.hooks.read(run.files[lane].tag, *got);
    }
  }
}

}  // namespace

namespace {

// Once no file is left to take, the files still being read may do better
// on the single stream than in lanes that run mostly empty: the caller's
// rule decides, from their loads, and those that leave are handed back.
void OfferToLeave(FileRun& run, std::size_t width) {
  if (run.more || !run.hooks.leave) return;
  // A file read to its size is all but done: it stays.
  auto unread = [&](std::size_t lane) {
    const std::uint64_t size = run.files[lane].size;
    return StateOfLane(run.set, lane) == LaneState::kOpen && (size == 0 || LaneMessageLength(run.set, lane) < size);
  };
  LaneLoad loads[kMaxLanes];
  std::size_t open = 0;
  for (std::size_t lane = 0; lane < width; ++lane) {
    if (unread(lane)) loads[open++] = {LaneMessageLength(run.set, lane), run.files[lane].size};
  }
  if (open == 0 || !run.hooks.leave({loads, open})) return;
  for (std::size_t lane = 0; lane < width; ++lane) {
    if (!unread(lane)) continue;
    DropLane(run.set, lane);
    run.hooks.left(run.files[lane].tag);
  }
}

// Digests the blocks the lanes hold, counting them for the caller.
std::size_t Compress(FileRun& run, std::size_t width) {
  std::size_t busy = 0;
  for (std::size_t lane = 0; lane < width; ++lane) busy += LaneBlocks(run.set, lane) > 0 ? 1 : 0;
  const std::size_t blocks = CompressLanes(run.set);
  if (run.hooks.stats != nullptr) {
    run.hooks.stats->blocks += blocks * busy;
    if (busy == 1) run.hooks.stats->lonely_blocks += blocks;
  }
  return blocks;
}

Status RunFiles(Algorithm algorithm, LanePath path, const NextFile& next, const FileDone& done, std::size_t read_bytes,
                std::size_t max_files, const LaneHooks& hooks) {
  if (max_files == 0) return Failure{"no descriptor for a lane", {}};
  Result<LaneSetPtr> set = NewLaneSet(algorithm, path, read_bytes);
  if (!set) return set.failure();
  FileRun run{**set, next, done, hooks};
  const std::size_t width = std::min(LaneWidth(run.set), max_files);
  for (;;) {
    for (std::size_t lane = 0; lane < width; ++lane) FeedLane(run, lane);
    // Every lane now holds a block or has no file left.
    OfferToLeave(run, width);
    if (Compress(run, width) == 0) return Ok();
    for (std::size_t lane = 0; lane < width; ++lane) {
      if (StateOfLane(run.set, lane) == LaneState::kFinished) {
        // TakeLaneDigest makes the lane idle before it makes the text: a
        // lane whose text failed is free all the same.
        Report(run, lane, ENOMEM, [&]() -> Result<std::string> { return TakeLaneDigest(run.set, lane); });
      }
    }
  }
}

}  // namespace

Status DigestFilesInLanes(Algorithm algorithm, LanePath path, const NextFile& next, const FileDone& done,
                          std::size_t read_bytes, const LaneHooks& hooks) {
  return RunFiles(algorithm, path, next, done, read_bytes, kMaxLanes, hooks);
}

Status DigestFilesInLanes(Algorithm algorithm, const NextFile& next, const FileDone& done, std::size_t max_files,
                          const LaneHooks& hooks) {
  if (LaneCount(algorithm) == 0) return Failure{"no lane path for this digest here", {}};
  return RunFiles(algorithm, ChosenLanePath(), next, done, kLaneReadBytes, max_files, hooks);
}
