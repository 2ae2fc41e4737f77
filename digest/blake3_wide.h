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

// What the compressions of one node take: its blocks (a chunk's sixteen,
// a parent's one), the flags on all of them, and those on the first and
// on the last alone.
struct NodeShape {
  std::size_t blocks;
  std::uint32_t flags;
  std::uint32_t start;
  std::uint32_t end;
};
constexpr NodeShape kChunkShape = {kBlake3BlocksPerChunk, 0, kChunkStart, kChunkEnd};
constexpr NodeShape kParentShape = {1, kParent, 0, 0};

// The chaining values of V::kLanes nodes of `shape`, lane l's at at[l]
// with the counter low[l] + 2^32 high[l], into out[0] .. out[used - 1],
// while the blocks at the addresses ahead[l] are fetched for the next
// step. Every input is read before `out` is written. One copy serves the
// steps of one message's chunks, of gathered chunks and of parents: each
// copy costs some 9 KiB of code, and the executable must still start in a
// tight address space. Inlined into the steps of one message's chunks it
// had saved them 2 % of CPU time (512 MiB on one core).
template <typename V>
[[gnu::noinline]] void NodesOfLanes(const unsigned char* const (&at)[V::kLanes],
                                    const std::uintptr_t (&ahead)[V::kLanes], const std::uint32_t* low,
                                    const std::uint32_t* high, const NodeShape& shape, std::size_t used,
                                    Blake3Words* out) {
  using Vec = typename V::Vec;
  constexpr std::size_t kLanes = V::kLanes;
  // Copies of its own, which no store through the caller's pointers can
  // touch: 1-2 % of CPU time on one large file.
  const unsigned char* lanes[kLanes];
  std::uintptr_t next[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) lanes[l] = at[l], next[l] = ahead[l];
  const std::size_t blocks = shape.blocks;
  const std::uint32_t every = shape.flags, first_flag = shape.start, last_flag = shape.end;
  const Vec counter_low = V::Load(low);
  const Vec counter_high = V::Load(high);
  const Vec block_len = V::Set1(kBlake3BlockBytes);
  Vec h[8];
  for (std::size_t i = 0; i < 8; ++i) h[i] = V::Set1(kBlake3Iv[i]);
  for (std::size_t b = 0; b < blocks; ++b) {
    // The same block of the chunks the next step takes: a lane's stream
    // of 1 KiB is too short for the processor's own prefetcher to catch
    // on, and from a mapping of the page cache each block would wait on
    // memory. A prefetch past the input's end faults nothing; its address
    // is reckoned as a number, not as a pointer past the input.
    for (const std::uintptr_t chunk : next) {
      __builtin_prefetch(reinterpret_cast<const void*>(chunk + b * kBlake3BlockBytes));
    }
    Vec m[16];
    V::LoadWords(lanes, m);
    const std::uint32_t flags = every | (b == 0 ? first_flag : 0) | (b + 1 == blocks ? last_flag : 0);
    Blake3Compress<V>(h, m, counter_low, counter_high, block_len, V::Set1(flags));
    for (const unsigned char*& lane : lanes) lane += kBlake3BlockBytes;
  }
  alignas(64) std::uint32_t words[8][kLanes];
  for (std::size_t i = 0; i < 8; ++i) V::Store(words[i], h[i], (1U << kLanes) - 1);
  for (std::size_t l = 0; l < used; ++l) {
    for (std::size_t i = 0; i < 8; ++i) out[l][i] = words[i][l];
  }
}

// V::kLanes chunks at once, or the `used` first of them: item k is the
// chunk at address `place(k)`, chunk number `counter(k)` of its message,
// and the chunks of the items after lane l's next step, place(first +
// V::kLanes + l), are fetched meanwhile. An address is reckoned as a
// number, so that a place past the input's end is never a pointer.
template <typename V, typename Place, typename Counter>
void ChunksStep(std::size_t first, std::size_t used, Place place, Counter counter, Blake3Words* out) {
  constexpr std::size_t kLanes = V::kLanes;
  alignas(64) std::uint32_t low[kLanes];
  alignas(64) std::uint32_t high[kLanes];
  const unsigned char* at[kLanes];
  std::uintptr_t ahead[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) {
    const std::size_t item = ItemOfLane(first, l, used);
    const std::uint64_t chunk = counter(item);
    low[l] = static_cast<std::uint32_t>(chunk);
    high[l] = static_cast<std::uint32_t>(chunk >> 32);
    at[l] = reinterpret_cast<const unsigned char*>(place(item));
    ahead[l] = place(first + kLanes + l);
  }
  NodesOfLanes<V>(at, ahead, low, high, kChunkShape, used, out + first);
}

// Parents at once: sixteen words of each child pair are one parent's
// block, since the chaining values lie in memory as the little-endian
// words the block is read as. The children are all read before any parent
// is written, so `out` may be `children`.
template <typename V>
void ParentsStep(const Blake3Words* children, std::size_t first, std::size_t used, Blake3Words* out) {
  constexpr std::size_t kLanes = V::kLanes;
  alignas(64) const std::uint32_t zero[kLanes] = {};
  const unsigned char* at[kLanes];
  std::uintptr_t ahead[kLanes];
  for (std::size_t l = 0; l < kLanes; ++l) {
    at[l] = reinterpret_cast<const unsigned char*>(children[2 * ItemOfLane(first, l, used)].data());
    ahead[l] = reinterpret_cast<std::uintptr_t>(at[l]);
  }
  NodesOfLanes<V>(at, ahead, zero, zero, kParentShape, used, out + first);
}

// Runs `step(first, used)` over `count` items a vector step at a time,
// the last with idle lanes where that beats the scalar code (the 4 KiB
// files of a tree are four chunks); returns the first item left over for
// the scalar code.
template <typename V, typename Step>
std::size_t WideSteps(std::size_t count, Step step) {
  std::size_t first = 0;
  for (; first < count; first += V::kLanes) {
    const std::size_t used = std::min(V::kLanes, count - first);
    if (used < kWideAtLeast) break;
    step(first, used);
  }
  return first;
}

template <typename V>
void Blake3ChunksWide(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out) {
  const auto base = reinterpret_cast<std::uintptr_t>(input);
  const auto place = [base](std::size_t k) { return base + k * kBlake3ChunkBytes; };
  const auto number = [counter](std::size_t k) { return counter + k; };
  const std::size_t first =
      WideSteps<V>(count, [&](std::size_t f, std::size_t used) { ChunksStep<V>(f, used, place, number, out); });
  if (first < count) Blake3ChunksScalar(input + first * kBlake3ChunkBytes, count - first, counter + first, out + first);
}

template <typename V>
void Blake3GatheredWide(const unsigned char* const* inputs, const std::uint64_t* counters, std::size_t count,
                        Blake3Words* out) {
  const auto place = [inputs, count](std::size_t k) {
    return reinterpret_cast<std::uintptr_t>(inputs[std::min(k, count - 1)]);
  };
  const auto number = [counters](std::size_t k) { return counters[k]; };
  const std::size_t first =
      WideSteps<V>(count, [&](std::size_t f, std::size_t used) { ChunksStep<V>(f, used, place, number, out); });
  if (first < count) Blake3GatheredScalar(inputs + first, counters + first, count - first, out + first);
}

template <typename V>
void Blake3ParentsWide(const Blake3Words* children, std::size_t count, Blake3Words* out) {
  const std::size_t first =
      WideSteps<V>(count, [&](std::size_t f, std::size_t used) { ParentsStep<V>(children, f, used, out); });
  if (first < count) Blake3ParentsScalar(children + 2 * first, count - first, out + first);
}

}  // namespace
