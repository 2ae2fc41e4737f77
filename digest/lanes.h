// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Lanes: many files digested at once on one core, one message per lane of
// the processor's vector registers: MD5, SHA-1, SHA-224 and SHA-256 in
// 32-bit lanes, 16 with AVX-512 and 8 with AVX2; SHA-384 and SHA-512 in 8
// 64-bit lanes, with AVX-512 only. Where there is no lane path for an algorithm
// (another algorithm, a processor without AVX2, or NINESUM_LANES=off),
// LaneCount says 0 and callers digest through NewDigest as before; the
// digests are the same either way.
//
// The verifier's use:
//
//   if (LaneCount(algorithm) > 0) {
//     Status run = DigestFilesInLanes(algorithm, next_open_file, record_verdict);
//     if (!run) ... digest the files through NewDigest instead: none was taken
//   }
//
// Each lane reads its own file and digests it block by block; a lane whose
// file ends is padded, finished and at once given the next file, so that
// small files never wait for large ones. Memory is fixed: one read buffer
// per lane (kLaneReadBytes) and nothing more, whatever the files hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "base/tools.h"

// The most lanes any path has.
inline constexpr std::size_t kMaxLanes = 16;

// The instruction sets that have lanes, narrowest first.
enum class LanePath { kOff, kAvx2, kAvx512 };

// The widest path this processor runs, capped by the environment variable
// NINESUM_LANES, read once: "off" turns the lanes off, "avx2" allows no
// wider path than AVX2, "avx512" (or anything else, or unset) the widest.
LanePath ChosenLanePath();

// Whether the processor has the SHA extensions, with which the digest
// library's single stream of SHA-1 and SHA-256 is several times faster.
bool HasShaExtensions();

// How many files `path` digests at once for `algorithm`: 0 when the
// processor lacks `path` or there is no kernel for that algorithm on it.
std::size_t LaneCount(Algorithm algorithm, LanePath path);
// The lanes to use for `algorithm` on ChosenLanePath(): 0 also where
// libgcrypt alone is faster (SHA-256 on AVX2 beside the SHA extensions).
std::size_t LaneCount(Algorithm algorithm);

// A file handed to the lanes: its open descriptor, the caller's tag for
// it, and its size where known (0: not known).
struct LaneFile {
  int fd;
  std::size_t tag;
  std::uint64_t size = 0;
};

// How far a file in a lane has come: bytes read, of its size (0: unknown).
struct LaneLoad {
  std::uint64_t read;
  std::uint64_t size;
};

// What ran in the lanes, counted in blocks digested per lane.
struct LaneStats {
  std::uint64_t blocks = 0;
  // Blocks digested while a single lane held a file: a step that cost the
  // whole vector for one file's block.
  std::uint64_t lonely_blocks = 0;
};

// What a caller may add to a run of the lanes. Neither callback may throw.
struct LaneHooks {
  // Called as `bytes` are read into the file of `tag`.
  std::function<void(std::size_t tag, std::size_t bytes)> read;
  // Asked, once `next` has no file left, with the loads of the files with
  // bytes left to read: true makes all of them leave the lanes. Each is then
  // handed to `left` (its descriptor read no further by the lanes, at
  // whatever offset it stands) and never to `done`.
  std::function<bool(std::span<const LaneLoad> loads)> leave;
  std::function<void(std::size_t tag)> left;
  LaneStats* stats = nullptr;
};

// Reads each file that `next` hands out to its end (ReadSome: EINTR
// repeated, EAGAIN waits) and digests up to LaneCount(algorithm) of them at
// once; calls `done(tag, hex)` as each file ends, in any order. A read
// failure is that file's Failure (strerror's reason, no subject); the others
// go on. `next` returns nullopt when no file is left; it is not asked again
// afterwards. The caller opens and closes the descriptors: a file's
// descriptor is no longer read once its `done` is called.
//
// At most `max_files` are open at once: fewer lanes where descriptors are
// few. The Status is a Failure only when the lanes could not start (no lane path,
// or no memory even for one lane); then `next` was never called, and the
// caller digests the files its own way. Neither callback may throw.
Status DigestFilesInLanes(Algorithm algorithm, const std::function<std::optional<LaneFile>()>& next,
                          const std::function<void(std::size_t tag, Result<std::string> hex)>& done,
                          std::size_t max_files = kMaxLanes, const LaneHooks& hooks = {});

// How much faster the lanes of `algorithm` digest files on one core than
// the single stream of the digest library does, on ChosenLanePath(), as
// measured with bench/lanes_probe (lanes reading files in memory against
// 8 KiB updates). 0 where there are no lanes.
double LaneGain(Algorithm algorithm);

// Bytes each lane reads at a time. Measured with bench/lanes_probe over
// files in memory, 16 to 64 KiB read alike (MD5 in 16 lanes 5.9 GB/s) and
// 128 KiB and more lose as the buffers outgrow the core's L2 cache: 32 KiB,
// 512 KiB in all for 16 lanes.
inline constexpr std::size_t kLaneReadBytes = 32 * 1024;

// The same on a path of the caller's choice, whether or not libgcrypt would
// be faster there, and with reads of the caller's size: for the tests,
// which run each path, and the throughput probe.
Status DigestFilesInLanes(Algorithm algorithm, LanePath path, const std::function<std::optional<LaneFile>()>& next,
                          const std::function<void(std::size_t tag, Result<std::string> hex)>& done,
                          std::size_t read_bytes = kLaneReadBytes, const LaneHooks& hooks = {});

// ---- The lanes themselves, for callers that bring their own bytes ----
//
// A LaneSet holds LaneWidth lanes, each digesting one message at a time.
// A lane is idle until StartLane; then the caller writes its bytes into
// LaneSpace and counts them with FillLane, and ends the message with
// EndLane. CompressLanes digests the whole blocks the lanes hold, and a
// lane whose message has ended and been digested to its last block is
// finished: TakeLaneDigest gives its hex digest and makes it idle again.
// A lane with less than a block waits without holding the others up.

struct LaneSet;  // opaque: lives in lanes.cpp
struct LaneSetDeleter {
  void operator()(LaneSet* set) const;
};
using LaneSetPtr = std::unique_ptr<LaneSet, LaneSetDeleter>;

// A set of up to LaneCount(algorithm, path) lanes, each with a buffer for
// `read_bytes` at a time (at least a block). With too little memory for all the
// lanes it has fewer, down to one; a Failure when there is no lane path or
// no memory for even one.
Result<LaneSetPtr> NewLaneSet(Algorithm algorithm, LanePath path, std::size_t read_bytes = kLaneReadBytes);

std::size_t LaneWidth(const LaneSet& set);

// What a lane is doing: kIdle (no message), kOpen (taking bytes), kEnded
// (ended, blocks left to digest), kFinished (digest ready).
enum class LaneState { kIdle, kOpen, kEnded, kFinished };
LaneState StateOfLane(const LaneSet& set, std::size_t lane);

// Begins a new, empty message in an idle lane.
void StartLane(LaneSet& set, std::size_t lane);

// Where an open lane's next bytes go: at least read_bytes long while the
// lane holds less than a block, empty when its buffer is full (then
// CompressLanes makes room). Empty for a lane that is not open.
std::span<char> LaneSpace(LaneSet& set, std::size_t lane);

// Counts `count` bytes written at the start of LaneSpace as the message's next.
void FillLane(LaneSet& set, std::size_t lane, std::size_t count);

// Ends an open lane's message: the padding and length go after its bytes.
void EndLane(LaneSet& set, std::size_t lane);

// Drops a lane's message, whatever its state: the lane becomes idle.
void DropLane(LaneSet& set, std::size_t lane);

// Bytes of the lane's message so far, the padding left out.
std::uint64_t LaneMessageLength(const LaneSet& set, std::size_t lane);

// Whole blocks (64 bytes, 128 for SHA-384 and SHA-512) a lane holds, not yet digested.
std::size_t LaneBlocks(const LaneSet& set, std::size_t lane);

// Digests, in every lane that holds a whole block, as many blocks as the
// one that holds fewest of them; a lane with none is left as it is. Lanes
// whose last block is digested become finished. Returns the blocks digested
// per lane, 0 when no lane held a block.
std::size_t CompressLanes(LaneSet& set);

// The hex digest of a finished lane, which becomes idle.
std::string TakeLaneDigest(LaneSet& set, std::size_t lane);
