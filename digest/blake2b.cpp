// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/blake2b.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using u64 = std::uint64_t;

constexpr std::array<u64, 8> kIv = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
                                    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};

// The message schedule: which word each of the 16 uses of a round takes.
// Rounds 10 and 11 repeat rounds 0 and 1.
constexpr unsigned char kSigma[12][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
    {11, 8, 12, 0, 5, 2, 15, 13, 10, 14, 3, 6, 7, 1, 9, 4}, {7, 9, 3, 1, 13, 12, 11, 14, 2, 6, 5, 10, 4, 0, 15, 8},
    {9, 0, 5, 7, 2, 4, 10, 15, 14, 1, 11, 12, 6, 8, 3, 13}, {2, 12, 6, 10, 0, 11, 8, 3, 4, 13, 7, 5, 15, 14, 1, 9},
    {12, 5, 1, 15, 14, 13, 4, 10, 0, 7, 6, 3, 9, 2, 8, 11}, {13, 11, 7, 14, 12, 1, 3, 9, 5, 0, 15, 4, 8, 6, 2, 10},
    {6, 15, 14, 9, 11, 3, 0, 8, 12, 2, 13, 7, 1, 4, 10, 5}, {10, 2, 8, 4, 7, 6, 1, 5, 15, 11, 9, 14, 3, 12, 13, 0},
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {14, 10, 4, 8, 9, 15, 13, 6, 1, 12, 0, 2, 11, 7, 5, 3},
};

u64 Word(const unsigned char* bytes) {
  u64 w;
  std::memcpy(&w, bytes, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

inline void Mix(u64& a, u64& b, u64& c, u64& d, u64 x, u64 y) {
  a = a + b + x;
  d = std::rotr(d ^ a, 32);
  c = c + d;
  b = std::rotr(b ^ c, 24);
  a = a + b + y;
  d = std::rotr(d ^ a, 16);
  c = c + d;
  b = std::rotr(b ^ c, 63);
}

inline void Round(u64* v, const u64* m, const unsigned char* s) {
  Mix(v[0], v[4], v[8], v[12], m[s[0]], m[s[1]]);
  Mix(v[1], v[5], v[9], v[13], m[s[2]], m[s[3]]);
  Mix(v[2], v[6], v[10], v[14], m[s[4]], m[s[5]]);
  Mix(v[3], v[7], v[11], v[15], m[s[6]], m[s[7]]);
  Mix(v[0], v[5], v[10], v[15], m[s[8]], m[s[9]]);
  Mix(v[1], v[6], v[11], v[12], m[s[10]], m[s[11]]);
  Mix(v[2], v[7], v[8], v[13], m[s[12]], m[s[13]]);
  Mix(v[3], v[4], v[9], v[14], m[s[14]], m[s[15]]);
}

// One block into the chain. `last` marks the final block, whose
// finalisation flag inverts the fifteenth word of the work vector.
void Compress(Blake2b& state, const unsigned char* block, bool last) {
  u64 m[16];
  for (int i = 0; i < 16; ++i) m[i] = Word(block + 8 * i);
  u64 v[16];
  std::copy(state.chain.begin(), state.chain.end(), v);
  std::copy(kIv.begin(), kIv.end(), v + 8);
  v[12] ^= state.length;
  v[13] ^= state.length_high;
  if (last) v[14] = ~v[14];
  // A loop over the rounds, not the rounds unrolled: unrolled they
  // measured a fifth faster but took 5 KiB more of an executable that must
  // start in a few MiB of address space.
  for (const auto& s : kSigma) Round(v, m, s);
  for (int i = 0; i < 8; ++i) state.chain[static_cast<std::size_t>(i)] ^= v[i] ^ v[i + 8];
}

void Count(Blake2b& state, std::size_t bytes) {
  state.length += bytes;
  if (state.length < bytes) ++state.length_high;
}

}  // namespace

Blake2b Blake2bStart(std::size_t digest_size) {
  Blake2b state;
  state.digest_size = std::clamp<std::size_t>(digest_size, 1, kBlake2bMaxSize);
  state.chain = kIv;
  // The parameter block's first word: digest length, no key, fan-out and
  // depth 1 (sequential mode).
  state.chain[0] ^= 0x01010000u ^ state.digest_size;
  return state;
}

void Blake2bAdd(Blake2b& state, std::span<const char> bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  if (left == 0) return;
  // A full pending block is compressed only once more bytes follow it.
  if (state.pending_size > 0) {
    const std::size_t take = std::min(left, kBlake2bBlock - state.pending_size);
    std::memcpy(state.pending.data() + state.pending_size, in, take);
    state.pending_size += take;
    in += take;
    left -= take;
    if (left == 0) return;
    Count(state, kBlake2bBlock);
    Compress(state, state.pending.data(), false);
    state.pending_size = 0;
  }
  while (left > kBlake2bBlock) {
    Count(state, kBlake2bBlock);
    Compress(state, in, false);
    in += kBlake2bBlock;
    left -= kBlake2bBlock;
  }
  std::memcpy(state.pending.data(), in, left);
  state.pending_size = left;
}

std::array<unsigned char, kBlake2bMaxSize> Blake2bFinish(const Blake2b& state) {
  Blake2b last = state;
  std::fill(last.pending.begin() + static_cast<std::ptrdiff_t>(last.pending_size), last.pending.end(), 0);
  Count(last, last.pending_size);
  Compress(last, last.pending.data(), true);
  std::array<unsigned char, kBlake2bMaxSize> digest{};
  for (std::size_t i = 0; i < kBlake2bMaxSize; ++i)
    digest[i] = static_cast<unsigned char>(last.chain[i / 8] >> (8 * (i % 8)));
  return digest;
}
