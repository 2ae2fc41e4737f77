// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The rounds of MD5 (RFC 1321), SHA-1, SHA-256 and SHA-512 (FIPS 180-4) written once
// over a vector type, for the lane kernels. Each kernel file supplies the
// type for its instruction set and instantiates these templates. This
// header holds no intrinsic and is included only by kernel files. Its
// contents sit in an anonymous namespace, so that each kernel file has its
// own copy, built for its own instruction set: the linker can never pick
// an AVX-512 copy of a function for a caller on a processor without it.
//
// The vector type V supplies:
//   Vec, Word, kLanes            one vector of kLanes words of type Word
//                                (32-bit, or 64-bit for SHA-512 alone)
//   Set1(x), Load(p), Store(p, v, mask)
//   Add, Xor, Rol<n>, Shr<n>     word by word
//   Choose(x, y, z)              x ? y : z, bit by bit
//   Parity(x, y, z)              x ^ y ^ z
//   Majority(x, y, z)            at least two of x, y, z
//   Md5I(x, y, z)                y ^ (x | ~z)
//   LoadWords(at, w)             word i of the 16-word block at at[l] into
//                                lane l of w[i], little-endian
//   LoadWordsBigEndian(at, w)    the same, big-endian
// (a 64-bit type needs only the SHA-2 ones and LoadWordsBigEndian).

#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace {

// Fed to idle lanes, which compute on it and are then not stored.
alignas(64) constexpr unsigned char kIdleBlock[128] = {};

// Where each lane reads its next block: lanes outside the mask read the
// idle block over and over, so that their data pointers are never touched.
// A block is sixteen words.
template <std::size_t kLanes, std::size_t kBlockBytes = 64>
struct LaneCursor {
  const unsigned char* at[kLanes];
  std::size_t step[kLanes];

  LaneCursor(const unsigned char* const* data, std::uint32_t mask) {
    for (std::size_t l = 0; l < kLanes; ++l) {
      const bool busy = ((mask >> l) & 1U) != 0;
      at[l] = busy ? data[l] : kIdleBlock;
      step[l] = busy ? kBlockBytes : 0;
    }
  }
  void Advance() {
    for (std::size_t l = 0; l < kLanes; ++l) at[l] += step[l];
  }
};

// Calls step(integral_constant<I>) for I = 0 .. N-1 in order, so that each
// step's rotation counts and register roles are constants.
template <typename Step, std::size_t... I>
[[gnu::always_inline]] inline void Unrolled(Step&& step, std::index_sequence<I...>) {
  (step(std::integral_constant<std::size_t, I>()), ...);
}

// The state's 32-bit units per chaining word of all lanes: a 64-bit word
// is two, low half first.
template <typename V>
constexpr std::size_t kStateStride = V::kLanes * sizeof(typename V::Word) / 4;

template <typename V, std::size_t kWords>
[[gnu::always_inline]] inline void LoadState(const std::uint32_t* state, typename V::Vec (&s)[kWords]) {
  for (std::size_t w = 0; w < kWords; ++w) s[w] = V::Load(state + w * kStateStride<V>);
}

template <typename V, std::size_t kWords>
[[gnu::always_inline]] inline void StoreState(std::uint32_t* state, const typename V::Vec (&s)[kWords],
                                              std::uint32_t mask) {
  for (std::size_t w = 0; w < kWords; ++w) V::Store(state + w * kStateStride<V>, s[w], mask);
}

template <typename V, std::size_t kWords>
[[gnu::always_inline]] inline void AddState(typename V::Vec (&s)[kWords], const typename V::Vec (&start)[kWords]) {
  for (std::size_t w = 0; w < kWords; ++w) s[w] = V::Add(s[w], start[w]);
}

// ---- MD5 ----

// RFC 1321's T[i] = floor(2^32 * |sin(i + 1)|).
constexpr std::uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// The left rotation of each step, four per round.
constexpr int kMd5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// The message word of each step: every round takes the sixteen in its own order.
constexpr std::size_t kMd5Words[64] = {0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  //
                                       1, 6, 11, 0,  5,  10, 15, 4,  9,  14, 3,  8,  13, 2,  7,  12,  //
                                       5, 8, 11, 14, 1,  4,  7,  10, 13, 0,  3,  6,  9,  12, 15, 2,   //
                                       0, 7, 14, 5,  12, 3,  10, 1,  8,  15, 6,  13, 4,  11, 2,  9};

// Step i of MD5: a = b + ((a + f(b, c, d) + w + T[i]) <<< s), with the
// roles of the four words turning one place each step.
template <typename V, std::size_t i>
[[gnu::always_inline]] inline void Md5Step(typename V::Vec (&s)[4], const typename V::Vec (&w)[16]) {
  constexpr std::size_t turn = i % 4;
  typename V::Vec& a = s[(4 - turn) % 4];
  const typename V::Vec b = s[(5 - turn) % 4];
  const typename V::Vec c = s[(6 - turn) % 4];
  const typename V::Vec d = s[(7 - turn) % 4];
  typename V::Vec f;
  if constexpr (i < 16) {
    f = V::Choose(b, c, d);
  } else if constexpr (i < 32) {
    f = V::Choose(d, b, c);
  } else if constexpr (i < 48) {
    f = V::Parity(b, c, d);
  } else {
    f = V::Md5I(b, c, d);
  }
  // The sum that does not wait for b first, so that it overlaps the step before.
  const typename V::Vec early = V::Add(a, V::Add(w[kMd5Words[i]], V::Set1(kMd5Sines[i])));
  a = V::Add(b, V::template Rol<kMd5Shifts[i / 16][i % 4]>(V::Add(early, f)));
}

template <typename V>
void Md5Lanes(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  using Vec = typename V::Vec;
  LaneCursor<V::kLanes> cursor(data, mask);
  Vec s[4];
  LoadState<V>(state, s);
  for (std::size_t n = 0; n < blocks; ++n) {
    Vec w[16];
    V::LoadWords(cursor.at, w);
    cursor.Advance();
    const Vec start[4] = {s[0], s[1], s[2], s[3]};
    Unrolled([&](auto i) { Md5Step<V, decltype(i)::value>(s, w); }, std::make_index_sequence<64>());
    AddState<V>(s, start);
  }
  StoreState<V>(state, s, mask);
}

// ---- SHA-1 ----

constexpr std::uint32_t kSha1Constants[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};

// Step t of SHA-1. The schedule's sixteen words are kept as a ring: word t
// replaces word t - 16 in place.
template <typename V, std::size_t t>
[[gnu::always_inline]] inline void Sha1Step(typename V::Vec (&s)[5], typename V::Vec (&w)[16]) {
  constexpr std::size_t turn = t % 5;
  const typename V::Vec a = s[(5 - turn) % 5];
  typename V::Vec& b = s[(6 - turn) % 5];
  const typename V::Vec c = s[(7 - turn) % 5];
  const typename V::Vec d = s[(8 - turn) % 5];
  typename V::Vec& e = s[(9 - turn) % 5];
  if constexpr (t >= 16) {
    w[t % 16] = V::template Rol<1>(V::Xor(V::Parity(w[(t - 3) % 16], w[(t - 8) % 16], w[(t - 14) % 16]), w[t % 16]));
  }
  typename V::Vec f;
  if constexpr (t < 20) {
    f = V::Choose(b, c, d);
  } else if constexpr (t < 40 || t >= 60) {
    f = V::Parity(b, c, d);
  } else {
    f = V::Majority(b, c, d);
  }
  const typename V::Vec early = V::Add(e, V::Add(w[t % 16], V::Set1(kSha1Constants[t / 20])));
  // The new a takes the place of e, which is spent; b turns in place.
  e = V::Add(V::Add(early, f), V::template Rol<5>(a));
  b = V::template Rol<30>(b);
}

template <typename V>
void Sha1Lanes(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  using Vec = typename V::Vec;
  LaneCursor<V::kLanes> cursor(data, mask);
  Vec s[5];
  LoadState<V>(state, s);
  for (std::size_t n = 0; n < blocks; ++n) {
    Vec w[16];
    V::LoadWordsBigEndian(cursor.at, w);
    cursor.Advance();
    const Vec start[5] = {s[0], s[1], s[2], s[3], s[4]};
    Unrolled([&](auto t) { Sha1Step<V, decltype(t)::value>(s, w); }, std::make_index_sequence<80>());
    AddState<V>(s, start);
  }
  StoreState<V>(state, s, mask);
}

// ---- SHA-256 and SHA-512 ----

// The two differ only in word size, rotation counts, round constants and
// number of rounds: one step for both.

constexpr std::uint32_t kSha256Constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint64_t kSha512Constants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

// FIPS 180-4's functions for one word size, each right rotation r written
// as a left one by the word's bits - r: three rotations for the big sigmas,
// two rotations and a shift for the small ones.
struct Sha2Shape {
  int big0[3], big1[3], small0[3], small1[3];
};
template <typename Word>
constexpr Sha2Shape kSha2Shape = {{30, 19, 10}, {26, 21, 7}, {25, 14, 3}, {15, 13, 10}};
template <>
constexpr Sha2Shape kSha2Shape<std::uint64_t> = {{36, 30, 25}, {50, 46, 23}, {63, 56, 7}, {45, 3, 6}};

template <typename Word>
constexpr const Word* kSha2Constants = kSha256Constants;
template <>
constexpr const std::uint64_t* kSha2Constants<std::uint64_t> = kSha512Constants;

template <typename V>
[[gnu::always_inline]] inline typename V::Vec BigSigma0(typename V::Vec x) {
  constexpr Sha2Shape shape = kSha2Shape<typename V::Word>;
  return V::Parity(V::template Rol<shape.big0[0]>(x), V::template Rol<shape.big0[1]>(x),
                   V::template Rol<shape.big0[2]>(x));
}
template <typename V>
[[gnu::always_inline]] inline typename V::Vec BigSigma1(typename V::Vec x) {
  constexpr Sha2Shape shape = kSha2Shape<typename V::Word>;
  return V::Parity(V::template Rol<shape.big1[0]>(x), V::template Rol<shape.big1[1]>(x),
                   V::template Rol<shape.big1[2]>(x));
}
template <typename V>
[[gnu::always_inline]] inline typename V::Vec SmallSigma0(typename V::Vec x) {
  constexpr Sha2Shape shape = kSha2Shape<typename V::Word>;
  return V::Parity(V::template Rol<shape.small0[0]>(x), V::template Rol<shape.small0[1]>(x),
                   V::template Shr<shape.small0[2]>(x));
}
template <typename V>
[[gnu::always_inline]] inline typename V::Vec SmallSigma1(typename V::Vec x) {
  constexpr Sha2Shape shape = kSha2Shape<typename V::Word>;
  return V::Parity(V::template Rol<shape.small1[0]>(x), V::template Rol<shape.small1[1]>(x),
                   V::template Shr<shape.small1[2]>(x));
}

// Step t of SHA-256 or SHA-512, the eight words' roles turning one place
// each step and the schedule kept as a ring of sixteen, as for SHA-1.
template <typename V, std::size_t t>
[[gnu::always_inline]] inline void Sha2Step(typename V::Vec (&s)[8], typename V::Vec (&w)[16]) {
  constexpr std::size_t turn = t % 8;
  const typename V::Vec a = s[(8 - turn) % 8];
  const typename V::Vec b = s[(9 - turn) % 8];
  const typename V::Vec c = s[(10 - turn) % 8];
  typename V::Vec& d = s[(11 - turn) % 8];
  const typename V::Vec e = s[(12 - turn) % 8];
  const typename V::Vec f = s[(13 - turn) % 8];
  const typename V::Vec g = s[(14 - turn) % 8];
  typename V::Vec& h = s[(15 - turn) % 8];
  if constexpr (t >= 16) {
    w[t % 16] = V::Add(V::Add(w[t % 16], SmallSigma0<V>(w[(t - 15) % 16])),
                       V::Add(w[(t - 7) % 16], SmallSigma1<V>(w[(t - 2) % 16])));
  }
  const typename V::Vec early = V::Add(h, V::Add(w[t % 16], V::Set1(kSha2Constants<typename V::Word>[t])));
  const typename V::Vec t1 = V::Add(V::Add(early, V::Choose(e, f, g)), BigSigma1<V>(e));
  const typename V::Vec t2 = V::Add(BigSigma0<V>(a), V::Majority(a, b, c));
  // The new e takes the place of d, the new a that of h.
  d = V::Add(d, t1);
  h = V::Add(t1, t2);
}

// SHA-256 over 32-bit words (64 steps), SHA-512 over 64-bit ones (80).
template <typename V>
void Sha2Lanes(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  using Vec = typename V::Vec;
  constexpr std::size_t kSteps = sizeof(typename V::Word) == 8 ? 80 : 64;
  LaneCursor<V::kLanes, 16 * sizeof(typename V::Word)> cursor(data, mask);
  Vec s[8];
  LoadState<V>(state, s);
  for (std::size_t n = 0; n < blocks; ++n) {
    Vec w[16];
    V::LoadWordsBigEndian(cursor.at, w);
    cursor.Advance();
    const Vec start[8] = {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]};
    Unrolled([&](auto t) { Sha2Step<V, decltype(t)::value>(s, w); }, std::make_index_sequence<kSteps>());
    AddState<V>(s, start);
  }
  StoreState<V>(state, s, mask);
}

}  // namespace
