// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Which lanes run here: the instruction set chosen once per process, from
// what the processor has and what NINESUM_LANES allows, and for each
// algorithm the kernel on it and how many messages that kernel digests at
// once. Everything else that asks "how many lanes" asks LanesFor.
#pragma once

#include <cstddef>
#include <optional>

#include "base/tools.h"
#include "digest/lane_kernels.h"

// The most lanes any kernel has: 16 32-bit lanes of AVX-512.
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

// A kernel and what it is worth: the messages it digests at once, and its
// gain, the rate at which its lanes digest files in memory on one core over
// libgcrypt's single stream with 8 KiB updates (bench/lanes_probe). No
// kernel (lanes == 0) is no lane path. BLAKE3 has lanes but no `compress`:
// its chunks go through digest/blake3's kernels.
struct LaneKernel {
  LaneCompress compress = nullptr;
  std::size_t lanes = 0;
  double gain = 0;
};

// The lanes for `algorithm`. Without `path`, those the verifier uses here:
// on ChosenLanePath(), and none where libgcrypt's single stream is faster
// (SHA-1 and SHA-256 on AVX2 beside the SHA extensions). With `path`, that
// path's kernel whether or not it is faster, for the tests, which run each
// path, and the throughput probe; none where the processor lacks `path`.
LaneKernel LanesFor(Algorithm algorithm, std::optional<LanePath> path = std::nullopt);
