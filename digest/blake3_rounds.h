// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The BLAKE3 compression function's seven rounds, written once over a
// vector type V (one 32-bit word per lane: V::Add, V::Xor, V::Rol) so that
// the scalar code and the AVX2 and AVX-512 kernels run the very same
// rounds. Like the vector types, it sits in an anonymous namespace: each
// kernel file builds its own copy for its instruction set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

inline constexpr std::array<std::uint32_t, 8> kBlake3Iv = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                                           0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

// The domain flags of a compression.
inline constexpr std::uint32_t kChunkStart = 1;
inline constexpr std::uint32_t kChunkEnd = 2;
inline constexpr std::uint32_t kParent = 4;
inline constexpr std::uint32_t kRoot = 8;

inline constexpr std::size_t kBlake3BlockBytes = 64;
inline constexpr std::size_t kBlake3BlocksPerChunk = 16;

// The message words each round takes, in order: round 0 takes them as
// they stand, and every later round permutes the previous round's order.
inline constexpr auto kSchedule = [] {
  constexpr std::array<std::size_t, 16> permutation = {2, 6, 3, 10, 7, 0, 4, 13, 1, 11, 12, 5, 9, 14, 15, 8};
  std::array<std::array<std::size_t, 16>, 7> rounds{};
  for (std::size_t i = 0; i < 16; ++i) rounds[0][i] = i;
  for (std::size_t r = 1; r < 7; ++r) {
    for (std::size_t i = 0; i < 16; ++i) rounds[r][i] = rounds[r - 1][permutation[i]];
  }
  return rounds;
}();

template <typename V>
[[gnu::always_inline]] inline void Mix(typename V::Vec (&v)[16], std::size_t a, std::size_t b, std::size_t c,
                                       std::size_t d, typename V::Vec x, typename V::Vec y) {
  // The rotations right by 16, 12, 8 and 7, as rotations left. The
  // message word goes into a before b, which the step before has only
  // just made.
  v[a] = V::Add(V::Add(v[a], x), v[b]);
  v[d] = V::template Rol<16>(V::Xor(v[d], v[a]));
  v[c] = V::Add(v[c], v[d]);
  v[b] = V::template Rol<20>(V::Xor(v[b], v[c]));
  v[a] = V::Add(V::Add(v[a], y), v[b]);
  v[d] = V::template Rol<24>(V::Xor(v[d], v[a]));
  v[c] = V::Add(v[c], v[d]);
  v[b] = V::template Rol<25>(V::Xor(v[b], v[c]));
}

// One round: the columns, then the diagonals, with the message words in
// round r's order.
template <typename V, std::size_t r>
[[gnu::always_inline]] inline void Blake3Round(typename V::Vec (&v)[16], const typename V::Vec (&m)[16]) {
  constexpr const std::array<std::size_t, 16>& s = kSchedule[r];
  Mix<V>(v, 0, 4, 8, 12, m[s[0]], m[s[1]]);
  Mix<V>(v, 1, 5, 9, 13, m[s[2]], m[s[3]]);
  Mix<V>(v, 2, 6, 10, 14, m[s[4]], m[s[5]]);
  Mix<V>(v, 3, 7, 11, 15, m[s[6]], m[s[7]]);
  Mix<V>(v, 0, 5, 10, 15, m[s[8]], m[s[9]]);
  Mix<V>(v, 1, 6, 11, 12, m[s[10]], m[s[11]]);
  Mix<V>(v, 2, 7, 8, 13, m[s[12]], m[s[13]]);
  Mix<V>(v, 3, 4, 9, 14, m[s[14]], m[s[15]]);
}

// The rounds over the working state v, with the block's words m: the
// columns, then the diagonals, seven times. Each round is an instance of
// its own, so that the words it takes are known at compile time: as a
// loop over the schedule, GCC kept the words in memory and looked each
// one up through the table.
template <typename V, std::size_t... r>
[[gnu::always_inline]] inline void Blake3RoundsOf(typename V::Vec (&v)[16], const typename V::Vec (&m)[16],
                                                  std::index_sequence<r...>) {
  (Blake3Round<V, r>(v, m), ...);
}

template <typename V>
[[gnu::always_inline]] inline void Blake3Rounds(typename V::Vec (&v)[16], const typename V::Vec (&m)[16]) {
  Blake3RoundsOf<V>(v, m, std::make_index_sequence<kSchedule.size()>());
}

// One compression of the block m into the chaining value h, in place: the
// first eight words of its output are the next chaining value.
template <typename V>
[[gnu::always_inline]] inline void Blake3Compress(typename V::Vec (&h)[8], const typename V::Vec (&m)[16],
                                                  typename V::Vec counter_low, typename V::Vec counter_high,
                                                  typename V::Vec block_len, typename V::Vec flags) {
  typename V::Vec v[16] = {h[0],
                           h[1],
                           h[2],
                           h[3],
                           h[4],
                           h[5],
                           h[6],
                           h[7],
                           V::Set1(kBlake3Iv[0]),
                           V::Set1(kBlake3Iv[1]),
                           V::Set1(kBlake3Iv[2]),
                           V::Set1(kBlake3Iv[3]),
                           counter_low,
                           counter_high,
                           block_len,
                           flags};
  Blake3Rounds<V>(v, m);
  for (std::size_t i = 0; i < 8; ++i) h[i] = V::Xor(v[i], v[i + 8]);
}

}  // namespace
