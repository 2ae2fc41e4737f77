// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The lanes' buffers: one per lane, each holding a read, the part of a
// block left over before it and the padding after it. They are the lanes'
// only memory besides their chaining state, allocated once when a set of
// lanes starts and fixed whatever the files hold.
#pragma once

#include <cstddef>
#include <memory>

#include "base/result.h"
#include "digest/lane_choice.h"

// Bytes each lane reads at a time. Measured with bench/lanes_probe over
// files in memory, 16 to 64 KiB read alike (MD5 in 16 lanes 5.9 GB/s) and
// 128 KiB and more lose as the buffers outgrow the core's L2 cache: 32 KiB,
// 512 KiB in all for 16 lanes.
inline constexpr std::size_t kLaneReadBytes = 32 * 1024;

// The largest block of a lane algorithm: SHA-512's 128 bytes.
inline constexpr std::size_t kMaxLaneBlockBytes = 128;

// Room kept free at the end of each buffer for the padding and length, at
// most a block and 17 bytes, so that a message can always be ended.
inline constexpr std::size_t kLanePadRoom = 2 * kMaxLaneBlockBytes;

struct LaneBuffers {
  std::unique_ptr<unsigned char[]> buffers[kMaxLanes];
  std::size_t count = 0;     // lanes given a buffer
  std::size_t capacity = 0;  // bytes in each, kLanePadRoom included
};

// Buffers for up to `lanes` lanes, each for `read_bytes` at a time (at least
// a block of `block_bytes`). Short of memory, fewer, down to one: each lane
// still digests correctly. A Failure (ENOMEM) when not even one fits.
Result<LaneBuffers> NewLaneBuffers(std::size_t lanes, std::size_t block_bytes, std::size_t read_bytes);
