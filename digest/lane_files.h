// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Open files digested in lanes (digest/lanes.h), many at once on one core.
// Where there is no lane path for an algorithm (another algorithm, a
// processor without AVX2, SHA-1, SHA-224 or SHA-256 on AVX2 beside the SHA
// extensions, whose single stream is faster, or NINESUM_LANES=off),
// LanesFor(algorithm).lanes is 0 and callers digest through NewDigest
// instead; the digests are the same either way.
//
// The verifier's use:
//
//   if (LanesFor(algorithm).lanes > 0) {
//     Status run = DigestFilesInLanes(algorithm, next_open_file, record_verdict);
//     if (!run) ... digest the files through NewDigest instead: none was taken
//   }
//
// Each lane reads its own file and digests it block by block; a lane whose
// file ends is padded, finished and at once given the next file, so that
// small files never wait for large ones. Memory is fixed: one read buffer
// per lane (kLaneReadBytes), allocated as the run starts, and nothing more
// whatever the files hold. Each file's outcome is its binary digest or the
// errno of its failed read, so that nothing is allocated after the start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/result.h"
#include "base/tools.h"
#include "digest/lanes.h"

// A file handed to the lanes: its open descriptor, the caller's tag for
// it, and its size where known (0: not known).
struct LaneFile {
  int fd;
  std::size_t tag;
  std::uint64_t size = 0;
};

// A file's outcome: its digest, or `err`, the errno of a read that failed
// (then `digest` is empty). `digest` lasts only as long as the call it is
// handed to.
struct LaneOutcome {
  std::size_t tag;
  int err;
  std::span<const unsigned char> digest;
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
  // bytes left to read and the lanes the run has: true makes all of them
  // leave the lanes. Each is then handed to `left` (its descriptor read no
  // further by the lanes, at whatever offset it stands) and never to `done`.
  std::function<bool(std::span<const LaneLoad> loads, std::size_t width)> leave;
  std::function<void(std::size_t tag)> left;
  LaneStats* stats = nullptr;
};

using NextLaneFile = std::function<std::optional<LaneFile>()>;
using LaneFileDone = std::function<void(const LaneOutcome& outcome)>;

// Reads each file that `next` hands out to its end (ReadSomeBytes: EINTR
// repeated, EAGAIN waits) and digests up to LanesFor(algorithm).lanes of
// them at once; calls `done` as each file ends, in any order. A read
// failure is that file's outcome; the others go on. `next` returns nullopt
// when no file is left; it is not asked again afterwards. The caller opens
// and closes the descriptors: a file's descriptor is no longer read once
// its `done` is called.
//
// At most `max_files` are open at once: fewer lanes where descriptors are
// few. The Status is a Failure only when the lanes could not start (no lane
// path, or no memory even for one lane); then `next` was never called, and
// the caller digests the files its own way. Neither callback may throw.
Status DigestFilesInLanes(Algorithm algorithm, const NextLaneFile& next, const LaneFileDone& done,
                          std::size_t max_files = kMaxLanes, const LaneHooks& hooks = {});

// The same on a path of the caller's choice, whether or not libgcrypt would
// be faster there, and with reads of the caller's size: for the tests,
// which run each path, and the throughput probe.
Status DigestFilesInLanes(Algorithm algorithm, LanePath path, const NextLaneFile& next, const LaneFileDone& done,
                          std::size_t read_bytes = kLaneReadBytes, const LaneHooks& hooks = {});
