// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Lanes: many messages digested at once on one core, one message per lane
// of the processor's vector registers: MD5, SHA-1, SHA-224 and SHA-256 in
// 32-bit lanes, 16 with AVX-512 and 8 with AVX2; SHA-384 and SHA-512 in 8
// 64-bit lanes, with AVX-512 only (digest/lane_choice.h says which run
// here). BLAKE3's blocks are its 1 KiB chunks, which the lanes' messages
// share out among the vector's lanes, several of one message in a step
// where others have none. The digests are those of NewDigest.
//
// A LaneSet holds LaneWidth lanes, each digesting one message at a time.
// A lane is idle until StartLane; then the caller writes its bytes into
// LaneSpace and counts them with FillLane, and ends the message with
// EndLane. CompressLanes digests the whole blocks the lanes hold, and a
// lane whose message has ended and been digested to its last block is
// finished: TakeLaneDigest gives its digest and makes it idle again.
// A lane with less than a block waits without holding the others up.
//
// Only NewLaneSet allocates; after it the lanes allocate nothing and
// cannot fail. digest/lane_files.h runs them over open files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/algorithms.h"
#include "base/result.h"
#include "base/tools.h"
#include "digest/lane_buffers.h"
#include "digest/lane_choice.h"

struct LaneSet;  // opaque: lives in lanes.cpp
struct LaneSetDeleter {
  void operator()(LaneSet* set) const;
};
using LaneSetPtr = std::unique_ptr<LaneSet, LaneSetDeleter>;

// A set of LanesFor(algorithm, path) lanes, each with a buffer for
// `read_bytes` at a time (at least a block). With too little memory for all
// the lanes it has fewer, down to one; a Failure when there is no lane path
// or no memory for even one.
Result<LaneSetPtr> NewLaneSet(Algorithm algorithm, LanePath path, std::size_t read_bytes = kLaneReadBytes);

// The lanes the set has: LanesFor's, or fewer where memory was short.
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

// Whole blocks (64 bytes, 128 for SHA-384 and SHA-512) a lane holds, not
// yet digested. For BLAKE3, whole chunks, but none while the message may
// be one chunk alone: that chunk is the root, digested as the lane ends.
std::size_t LaneBlocks(const LaneSet& set, std::size_t lane);

// Digests, in every lane that holds a whole block, as many blocks as the
// one that holds fewest of them (BLAKE3: the chunks every lane holds, up
// to a fixed number in all); a lane with none is left as it is. Lanes
// whose last block is digested become finished. Returns the blocks digested
// per lane (BLAKE3: the most of one lane), 0 when no lane held a block. A
// BLAKE3 lane may also finish as it ends, with no block to digest.
std::size_t CompressLanes(LaneSet& set);

// A lane's binary digest, the bytes FinishHex would spell: the first
// `size` (HexDigest makes the text).
struct LaneDigest {
  unsigned char bytes[kMaxDigestSize] = {};
  std::size_t size = 0;
  std::span<const unsigned char> Bytes() const { return {bytes, size}; }
};

// The digest of a finished lane, which becomes idle; empty for a lane
// that is not finished.
LaneDigest TakeLaneDigest(LaneSet& set, std::size_t lane);
