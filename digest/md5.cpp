// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using u32 = std::uint32_t;

// `x` as computed here, a value the compiler must take as it is. Clang
// moves the constant of a sum to its end, which would put the round
// constant after f(b, c, d), on the chain through b, and cost a fifth of
// the speed; a word plus its constant held this way is added to `a` before
// b is needed, by both compilers.
u32 Held(u32 x) {
  asm("" : "+r"(x));
  return x;
}

u32 Word(const unsigned char* block, int i) {
  u32 w;
  std::memcpy(&w, block + 4 * i, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  return w;
}

// The four rounds' steps, each a = b + rotl(a + f(b, c, d) + word + constant).
// b is the value the previous step has just produced, so the latency of one
// block is the chain through b alone; everything that does not need b is
// done first, where it overlaps the step before: the message word `w` plus
// the round constant `k` go into `a` before b is needed.

template <int S>
u32 StepF(u32 a, u32 b, u32 c, u32 d, u32 w, u32 k) {
  a += Held(w + k);
  return b + std::rotl(a + (((c ^ d) & b) ^ d), S);
}

// (b & d) | (c & ~d): the two halves share no bit, so they may be added
// one at a time, and c & ~d goes into `a` before b arrives.
template <int S>
u32 StepG(u32 a, u32 b, u32 c, u32 d, u32 w, u32 k) {
  a += Held(w + k) + (c & ~d);
  return b + std::rotl(a + (b & d), S);
}

template <int S>
u32 StepH(u32 a, u32 b, u32 c, u32 d, u32 w, u32 k) {
  a += Held(w + k);
  return b + std::rotl(a + ((c ^ d) ^ b), S);
}

// c ^ (b | ~d), with ~d ready before b.
template <int S>
u32 StepI(u32 a, u32 b, u32 c, u32 d, u32 w, u32 k) {
  a += Held(w + k);
  return b + std::rotl(a + ((b | ~d) ^ c), S);
}

void Compress(std::array<u32, 4>& chain, const unsigned char* p) {
  u32 a = chain[0], b = chain[1], c = chain[2], d = chain[3];
  // clang-format off
  a = StepF<7>(a, b, c, d, Word(p, 0), 0xd76aa478);   d = StepF<12>(d, a, b, c, Word(p, 1), 0xe8c7b756);
  c = StepF<17>(c, d, a, b, Word(p, 2), 0x242070db);  b = StepF<22>(b, c, d, a, Word(p, 3), 0xc1bdceee);
  a = StepF<7>(a, b, c, d, Word(p, 4), 0xf57c0faf);   d = StepF<12>(d, a, b, c, Word(p, 5), 0x4787c62a);
  c = StepF<17>(c, d, a, b, Word(p, 6), 0xa8304613);  b = StepF<22>(b, c, d, a, Word(p, 7), 0xfd469501);
  a = StepF<7>(a, b, c, d, Word(p, 8), 0x698098d8);   d = StepF<12>(d, a, b, c, Word(p, 9), 0x8b44f7af);
  c = StepF<17>(c, d, a, b, Word(p, 10), 0xffff5bb1); b = StepF<22>(b, c, d, a, Word(p, 11), 0x895cd7be);
  a = StepF<7>(a, b, c, d, Word(p, 12), 0x6b901122);  d = StepF<12>(d, a, b, c, Word(p, 13), 0xfd987193);
  c = StepF<17>(c, d, a, b, Word(p, 14), 0xa679438e); b = StepF<22>(b, c, d, a, Word(p, 15), 0x49b40821);

  a = StepG<5>(a, b, c, d, Word(p, 1), 0xf61e2562);   d = StepG<9>(d, a, b, c, Word(p, 6), 0xc040b340);
  c = StepG<14>(c, d, a, b, Word(p, 11), 0x265e5a51); b = StepG<20>(b, c, d, a, Word(p, 0), 0xe9b6c7aa);
  a = StepG<5>(a, b, c, d, Word(p, 5), 0xd62f105d);   d = StepG<9>(d, a, b, c, Word(p, 10), 0x02441453);
  c = StepG<14>(c, d, a, b, Word(p, 15), 0xd8a1e681); b = StepG<20>(b, c, d, a, Word(p, 4), 0xe7d3fbc8);
  a = StepG<5>(a, b, c, d, Word(p, 9), 0x21e1cde6);   d = StepG<9>(d, a, b, c, Word(p, 14), 0xc33707d6);
  c = StepG<14>(c, d, a, b, Word(p, 3), 0xf4d50d87);  b = StepG<20>(b, c, d, a, Word(p, 8), 0x455a14ed);
  a = StepG<5>(a, b, c, d, Word(p, 13), 0xa9e3e905);  d = StepG<9>(d, a, b, c, Word(p, 2), 0xfcefa3f8);
  c = StepG<14>(c, d, a, b, Word(p, 7), 0x676f02d9);  b = StepG<20>(b, c, d, a, Word(p, 12), 0x8d2a4c8a);

  a = StepH<4>(a, b, c, d, Word(p, 5), 0xfffa3942);   d = StepH<11>(d, a, b, c, Word(p, 8), 0x8771f681);
  c = StepH<16>(c, d, a, b, Word(p, 11), 0x6d9d6122); b = StepH<23>(b, c, d, a, Word(p, 14), 0xfde5380c);
  a = StepH<4>(a, b, c, d, Word(p, 1), 0xa4beea44);   d = StepH<11>(d, a, b, c, Word(p, 4), 0x4bdecfa9);
  c = StepH<16>(c, d, a, b, Word(p, 7), 0xf6bb4b60);  b = StepH<23>(b, c, d, a, Word(p, 10), 0xbebfbc70);
  a = StepH<4>(a, b, c, d, Word(p, 13), 0x289b7ec6);  d = StepH<11>(d, a, b, c, Word(p, 0), 0xeaa127fa);
  c = StepH<16>(c, d, a, b, Word(p, 3), 0xd4ef3085);  b = StepH<23>(b, c, d, a, Word(p, 6), 0x04881d05);
  a = StepH<4>(a, b, c, d, Word(p, 9), 0xd9d4d039);   d = StepH<11>(d, a, b, c, Word(p, 12), 0xe6db99e5);
  c = StepH<16>(c, d, a, b, Word(p, 15), 0x1fa27cf8); b = StepH<23>(b, c, d, a, Word(p, 2), 0xc4ac5665);

  a = StepI<6>(a, b, c, d, Word(p, 0), 0xf4292244);   d = StepI<10>(d, a, b, c, Word(p, 7), 0x432aff97);
  c = StepI<15>(c, d, a, b, Word(p, 14), 0xab9423a7); b = StepI<21>(b, c, d, a, Word(p, 5), 0xfc93a039);
  a = StepI<6>(a, b, c, d, Word(p, 12), 0x655b59c3);  d = StepI<10>(d, a, b, c, Word(p, 3), 0x8f0ccc92);
  c = StepI<15>(c, d, a, b, Word(p, 10), 0xffeff47d); b = StepI<21>(b, c, d, a, Word(p, 1), 0x85845dd1);
  a = StepI<6>(a, b, c, d, Word(p, 8), 0x6fa87e4f);   d = StepI<10>(d, a, b, c, Word(p, 15), 0xfe2ce6e0);
  c = StepI<15>(c, d, a, b, Word(p, 6), 0xa3014314);  b = StepI<21>(b, c, d, a, Word(p, 13), 0x4e0811a1);
  a = StepI<6>(a, b, c, d, Word(p, 4), 0xf7537e82);   d = StepI<10>(d, a, b, c, Word(p, 11), 0xbd3af235);
  c = StepI<15>(c, d, a, b, Word(p, 2), 0x2ad7d2bb);  b = StepI<21>(b, c, d, a, Word(p, 9), 0xeb86d391);
  // clang-format on
  chain[0] += a;
  chain[1] += b;
  chain[2] += c;
  chain[3] += d;
}

void CompressBlocks(std::array<u32, 4>& chain, const unsigned char* p, std::size_t blocks) {
  for (; blocks > 0; --blocks, p += 64) Compress(chain, p);
}

}  // namespace

void Md5Add(Md5& state, std::span<const char> bytes) {
  if (bytes.empty()) return;  // an empty span may have no address to copy from
  const std::size_t filled = state.length % 64;
  state.length += bytes.size();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  if (filled != 0) {
    const std::size_t take = std::min(left, 64 - filled);
    std::memcpy(state.pending.data() + filled, p, take);
    p += take;
    left -= take;
    if (filled + take < 64) return;
    Compress(state.chain, state.pending.data());
  }
  CompressBlocks(state.chain, p, left / 64);
  p += left / 64 * 64;
  left %= 64;
  if (left != 0) std::memcpy(state.pending.data(), p, left);
}

std::array<unsigned char, Md5Size> Md5Finish(const Md5& state) {
  Md5 last = state;
  // 0x80, zeros up to 56 bytes into a block, then the length in bits.
  const std::uint64_t bits = state.length * 8;
  std::array<unsigned char, 72> tail{};
  tail[0] = 0x80;
  const std::size_t pad = (119 - state.length % 64) % 64 + 1;
  for (int i = 0; i < 8; ++i) tail[pad + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
  Md5Add(last, {reinterpret_cast<const char*>(tail.data()), pad + 8});
  std::array<unsigned char, Md5Size> digest;
  for (std::size_t i = 0; i < Md5Size; ++i) {
    digest[i] = static_cast<unsigned char>(last.chain[i / 4] >> (8 * (i % 4)));
  }
  return digest;
}
