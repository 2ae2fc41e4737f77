// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The wide chunk kernel, written once over a lane vector type V: V::kLanes
// chunks of one message side by side, one chunk per lane, each block's
// words gathered across the lanes by V::LoadWords. Included only by the
// kernel files built for V's instruction set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "digest/blake3_kernels.h"
#include "digest/blake3_rounds.h"

namespace {

// Below this many chunks (or parents) left over, the scalar code is
// cheaper than a vector step with idle lanes: measured on AVX-512, one
// chunk costs the scalar code 2.1 us and a vector step 2.6 us, two 4.2 us.
constexpr std::size_t kWideAtLeast = 2;

// The lanes' items: lane l takes item first + l, or, past the last of the
// `used` ones, the last again (its result is not kept).
inline std::size_t ItemOfLane(std::size_t first, std::size_t l, std::size_t used) {
  return first + (l < used ? l : used - 1);
}

// V::kLanes chunks at once, or the `used` first of them.
template <typename V>
void ChunksStep(const unsigned char* input, std::size_t first, std::size_t used, std::uint64_t counter,
                Blake3Words* out) {
  using Vec = typename V::Vec;
  constexpr std::size_t kLanes = V::kLanes;
  alignas(64) std::uint32_t low[kLanes];
  alignas(64) std::uint32_t high[kLanes];
  const unsigned char* at[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) {
    const std::size_t item = ItemOfLane(first, l, used);
    const std::uint64_t chunk = counter + item;
    low[l] = static_cast<std::uint32_t>(chunk);
    high[l] = static_cast<std::uint32_t>(chunk >> 32);
    at[l] = input + item * kBlake3ChunkBytes;
  }
  const Vec counter_low = V::Load(low);
  const Vec counter_high = V::Load(high);
  const Vec block_len = V::Set1(kBlake3BlockBytes);
  Vec h[8];
  for (std::size_t i = 0; i < 8; ++i) h[i] = V::Set1(kBlake3Iv[i]);
  for (std::size_t b = 0; b < kBlake3BlocksPerChunk; ++b) {
    // The same block of the chunks the next step takes: a lane's stream
    // of 1 KiB is too short for the processor's own prefetcher to catch
    // on, and from a mapping of the page cache each block would wait on
    // memory. A prefetch past the input's end faults nothing; its address
    // is reckoned as a number, not as a pointer past the input.
    for (const unsigned char* lane : at) {
      __builtin_prefetch(
          reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(lane) + kLanes * kBlake3ChunkBytes));
    }
    Vec m[16];
    V::LoadWords(at, m);
    const std::uint32_t flags = (b == 0 ? kChunkStart : 0) | (b + 1 == kBlake3BlocksPerChunk ? kChunkEnd : 0);
    Blake3Compress<V>(h, m, counter_low, counter_high, block_len, V::Set1(flags));
    for (const unsigned char*& lane : at) lane += kBlake3BlockBytes;
  }
  alignas(64) std::uint32_t words[8][kLanes];
  for (std::size_t i = 0; i < 8; ++i) V::Store(words[i], h[i], (1U << kLanes) - 1);
  for (std::size_t l = 0; l < used; ++l) {
    for (std::size_t i = 0; i < 8; ++i) out[first + l][i] = words[i][l];
  }
}

// Parents at once: sixteen words of each child pair are one parent's
// block, since the chaining values lie in memory as the little-endian
// words the block is read as. The children are all read before any parent
// is written, so `out` may be `children`.
template <typename V>
void ParentsStep(const Blake3Words* children, std::size_t first, std::size_t used, Blake3Words* out) {
  using Vec = typename V::Vec;
  constexpr std::size_t kLanes = V::kLanes;
  const unsigned char* at[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) {
    at[l] = reinterpret_cast<const unsigned char*>(children[2 * ItemOfLane(first, l, used)].data());
  }
  Vec m[16];
  V::LoadWords(at, m);
  Vec h[8];
  for (std::size_t i = 0; i < 8; ++i) h[i] = V::Set1(kBlake3Iv[i]);
  const Vec zero = V::Set1(0);
  Blake3Compress<V>(h, m, zero, zero, V::Set1(kBlake3BlockBytes), V::Set1(kParent));
  alignas(64) std::uint32_t words[8][kLanes];
  for (std::size_t i = 0; i < 8; ++i) V::Store(words[i], h[i], (1U << kLanes) - 1);
  for (std::size_t l = 0; l < used; ++l) {
    for (std::size_t i = 0; i < 8; ++i) out[first + l][i] = words[i][l];
  }
}

// Whole vector steps, then the rest in one step with idle lanes where
// that beats the scalar code: the 4 KiB files of a tree are four chunks.
template <typename V>
void Blake3ChunksWide(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out) {
  std::size_t first = 0;
  for (; first < count; first += V::kLanes) {
    const std::size_t used = std::min(V::kLanes, count - first);
    if (used < kWideAtLeast) break;
    ChunksStep<V>(input, first, used, counter, out);
  }
  if (first < count) Blake3ChunksScalar(input + first * kBlake3ChunkBytes, count - first, counter + first, out + first);
}

template <typename V>
void Blake3ParentsWide(const Blake3Words* children, std::size_t count, Blake3Words* out) {
  std::size_t first = 0;
  for (; first < count; first += V::kLanes) {
    const std::size_t used = std::min(V::kLanes, count - first);
    if (used < kWideAtLeast) break;
    ParentsStep<V>(children, first, used, out);
  }
  if (first < count) Blake3ParentsScalar(children + 2 * first, count - first, out + first);
}

}  // namespace
