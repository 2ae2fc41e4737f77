// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The wide chunk kernel, written once over a lane vector type V: V::kLanes
// chunks of one message side by side, one chunk per lane, each block's
// words gathered across the lanes by V::LoadWords. Included only by the
// kernel files built for V's instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "digest/blake3_kernels.h"
#include "digest/blake3_rounds.h"

namespace {

template <typename V>
void Blake3ChunksWide(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out) {
  using Vec = typename V::Vec;
  constexpr std::size_t kLanes = V::kLanes;
  std::size_t first = 0;
  for (; first + kLanes <= count; first += kLanes) {
    alignas(64) std::uint32_t low[kLanes];
    alignas(64) std::uint32_t high[kLanes];
    const unsigned char* at[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
      const std::uint64_t chunk = counter + first + l;
      low[l] = static_cast<std::uint32_t>(chunk);
      high[l] = static_cast<std::uint32_t>(chunk >> 32);
      at[l] = input + (first + l) * kBlake3ChunkBytes;
    }
    const Vec counter_low = V::Load(low);
    const Vec counter_high = V::Load(high);
    const Vec block_len = V::Set1(kBlake3BlockBytes);
    Vec h[8];
    for (std::size_t i = 0; i < 8; ++i) h[i] = V::Set1(kBlake3Iv[i]);
    for (std::size_t b = 0; b < kBlake3BlocksPerChunk; ++b) {
      Vec m[16];
      V::LoadWords(at, m);
      const std::uint32_t flags = (b == 0 ? kChunkStart : 0) | (b + 1 == kBlake3BlocksPerChunk ? kChunkEnd : 0);
      Blake3Compress<V>(h, m, counter_low, counter_high, block_len, V::Set1(flags));
      for (const unsigned char*& lane : at) lane += kBlake3BlockBytes;
    }
    alignas(64) std::uint32_t words[8][kLanes];
    for (std::size_t i = 0; i < 8; ++i) V::Store(words[i], h[i], (1U << kLanes) - 1);
    for (std::size_t l = 0; l < kLanes; ++l) {
      for (std::size_t i = 0; i < 8; ++i) out[first + l][i] = words[i][l];
    }
  }
  if (first < count) Blake3ChunksScalar(input + first * kBlake3ChunkBytes, count - first, counter + first, out + first);
}

// Sixteen words of each child pair are one parent's block: the chaining
// values lie in memory as the little-endian words the block is read as.
template <typename V>
void Blake3ParentsWide(const Blake3Words* children, std::size_t count, Blake3Words* out) {
  using Vec = typename V::Vec;
  constexpr std::size_t kLanes = V::kLanes;
  std::size_t first = 0;
  for (; first + kLanes <= count; first += kLanes) {
    const unsigned char* at[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
      at[l] = reinterpret_cast<const unsigned char*>(children[2 * (first + l)].data());
    }
    Vec m[16];
    V::LoadWords(at, m);
    Vec h[8];
    for (std::size_t i = 0; i < 8; ++i) h[i] = V::Set1(kBlake3Iv[i]);
    const Vec zero = V::Set1(0);
    Blake3Compress<V>(h, m, zero, zero, V::Set1(kBlake3BlockBytes), V::Set1(kParent));
    alignas(64) std::uint32_t words[8][kLanes];
    for (std::size_t i = 0; i < 8; ++i) V::Store(words[i], h[i], (1U << kLanes) - 1);
    for (std::size_t l = 0; l < kLanes; ++l) {
      for (std::size_t i = 0; i < 8; ++i) out[first + l][i] = words[i][l];
    }
  }
  if (first < count) Blake3ParentsScalar(children + 2 * first, count - first, out + first);
}

}  // namespace
