// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The 16-lane vector type of the AVX-512 kernels (AVX-512F and BW), for
// the rounds in digest/lane_rounds.h. Included only by the kernel files
// built for AVX-512; like the rounds, it sits in an anonymous namespace.
#pragma once

// GCC 12's own intrinsics leave a register undefined on purpose, and its
// -Wuninitialized and -Wmaybe-uninitialized then blame them (GCC bug 105593, fixed in 13).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>

namespace {

// The truth tables of vpternlogd: bit (x << 2 | y << 1 | z) of the table
// is f(x, y, z). Written as f of the three columns of all eight cases.
constexpr unsigned kX = 0xf0, kY = 0xcc, kZ = 0xaa;
constexpr int Table(unsigned bits) { return static_cast<int>(bits & 0xff); }

// 16x16 words: rows[l] is lane l's 64-byte block; afterwards rows[i] holds
// word i of every lane. Three rounds of unpacking, then 128-bit quarters
// moved into place.
[[gnu::always_inline]] inline void Transpose16(__m512i (&rows)[16]) {
  __m512i pairs[16];
  for (int k = 0; k < 16; k += 2) {
    pairs[k] = _mm512_unpacklo_epi32(rows[k], rows[k + 1]);
    pairs[k + 1] = _mm512_unpackhi_epi32(rows[k], rows[k + 1]);
  }
  // quads[4g + e]: in quarter j, word 4j + e of rows 4g .. 4g + 3.
  __m512i quads[16];
  for (int g = 0; g < 16; g += 4) {
    quads[g] = _mm512_unpacklo_epi64(pairs[g], pairs[g + 2]);
    quads[g + 1] = _mm512_unpackhi_epi64(pairs[g], pairs[g + 2]);
    quads[g + 2] = _mm512_unpacklo_epi64(pairs[g + 1], pairs[g + 3]);
    quads[g + 3] = _mm512_unpackhi_epi64(pairs[g + 1], pairs[g + 3]);
  }
  // Word 4j + e of all rows: quarter j of quads[e], quads[4 + e], quads[8 + e], quads[12 + e].
  for (int e = 0; e < 4; ++e) {
    const __m512i low = _mm512_shuffle_i32x4(quads[e], quads[4 + e], 0x44);
    const __m512i high = _mm512_shuffle_i32x4(quads[e], quads[4 + e], 0xee);
    const __m512i low2 = _mm512_shuffle_i32x4(quads[8 + e], quads[12 + e], 0x44);
    const __m512i high2 = _mm512_shuffle_i32x4(quads[8 + e], quads[12 + e], 0xee);
    rows[e] = _mm512_shuffle_i32x4(low, low2, 0x88);
    rows[4 + e] = _mm512_shuffle_i32x4(low, low2, 0xdd);
    rows[8 + e] = _mm512_shuffle_i32x4(high, high2, 0x88);
    rows[12 + e] = _mm512_shuffle_i32x4(high, high2, 0xdd);
  }
}

struct Avx512 {
  using Vec = __m512i;
  using Word = std::uint32_t;
  static constexpr std::size_t kLanes = 16;

  static Vec Set1(std::uint32_t x) { return _mm512_set1_epi32(static_cast<int>(x)); }
  static Vec Load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
  static void Store(std::uint32_t* p, Vec v, std::uint32_t mask) {
    _mm512_mask_storeu_epi32(p, static_cast<__mmask16>(mask), v);
  }
  static Vec Add(Vec a, Vec b) { return _mm512_add_epi32(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
  template <int n>
  static Vec Rol(Vec x) {
    return _mm512_rol_epi32(x, n);
  }
  template <int n>
  static Vec Shr(Vec x) {
    return _mm512_srli_epi32(x, n);
  }
  static Vec Choose(Vec x, Vec y, Vec z) { return _mm512_ternarylogic_epi32(x, y, z, Table((kX & kY) | (~kX & kZ))); }
  static Vec Parity(Vec x, Vec y, Vec z) { return _mm512_ternarylogic_epi32(x, y, z, Table(kX ^ kY ^ kZ)); }
  static Vec Majority(Vec x, Vec y, Vec z) {
    return _mm512_ternarylogic_epi32(x, y, z, Table((kX & kY) | (kX & kZ) | (kY & kZ)));
  }
  static Vec Md5I(Vec x, Vec y, Vec z) { return _mm512_ternarylogic_epi32(x, y, z, Table(kY ^ (kX | ~kZ))); }

  static void LoadWords(const unsigned char* const* at, Vec (&w)[16]) {
    for (std::size_t l = 0; l < kLanes; ++l) w[l] = _mm512_loadu_si512(at[l]);
    Transpose16(w);
  }
  static void LoadWordsBigEndian(const unsigned char* const* at, Vec (&w)[16]) {
    LoadWords(at, w);
    const Vec swap = _mm512_broadcast_i32x4(_mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
    for (Vec& word : w) word = _mm512_shuffle_epi8(word, swap);
  }
};

// 8x8 64-bit words: rows[l] is 64 bytes of lane l; afterwards rows[i]
// holds 64-bit word i of every lane. One round of unpacking, then two of
// 128-bit quarters moved into place.
[[gnu::always_inline]] inline void Transpose8x64(__m512i (&rows)[8]) {
  // pairs[2g + e]: in quarter j, word 2j + e of rows 2g and 2g + 1.
  __m512i pairs[8];
  for (int k = 0; k < 8; k += 2) {
    pairs[k] = _mm512_unpacklo_epi64(rows[k], rows[k + 1]);
    pairs[k + 1] = _mm512_unpackhi_epi64(rows[k], rows[k + 1]);
  }
  for (int e = 0; e < 2; ++e) {
    // Words e and 4 + e (evens), 2 + e and 6 + e (odds) of rows 0-3 and 4-7.
    const __m512i even = _mm512_shuffle_i64x2(pairs[e], pairs[2 + e], 0x88);
    const __m512i odd = _mm512_shuffle_i64x2(pairs[e], pairs[2 + e], 0xdd);
    const __m512i even2 = _mm512_shuffle_i64x2(pairs[4 + e], pairs[6 + e], 0x88);
    const __m512i odd2 = _mm512_shuffle_i64x2(pairs[4 + e], pairs[6 + e], 0xdd);
    rows[e] = _mm512_shuffle_i64x2(even, even2, 0x88);
    rows[4 + e] = _mm512_shuffle_i64x2(even, even2, 0xdd);
    rows[2 + e] = _mm512_shuffle_i64x2(odd, odd2, 0x88);
    rows[6 + e] = _mm512_shuffle_i64x2(odd, odd2, 0xdd);
  }
}

// 8 lanes of 64-bit words, for SHA-512 and SHA-384. The truth tables of
// vpternlogq are those of vpternlogd: the logic is bit by bit.
struct Avx512Wide {
  using Vec = __m512i;
  using Word = std::uint64_t;
  static constexpr std::size_t kLanes = 8;

  static Vec Set1(std::uint64_t x) { return _mm512_set1_epi64(static_cast<long long>(x)); }
  static Vec Load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
  static void Store(std::uint32_t* p, Vec v, std::uint32_t mask) {
    _mm512_mask_storeu_epi64(p, static_cast<__mmask8>(mask), v);
  }
  static Vec Add(Vec a, Vec b) { return _mm512_add_epi64(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
  template <int n>
  static Vec Rol(Vec x) {
    return _mm512_rol_epi64(x, n);
  }
  template <int n>
  static Vec Shr(Vec x) {
    return _mm512_srli_epi64(x, n);
  }
  static Vec Choose(Vec x, Vec y, Vec z) { return _mm512_ternarylogic_epi64(x, y, z, Table((kX & kY) | (~kX & kZ))); }
  static Vec Parity(Vec x, Vec y, Vec z) { return _mm512_ternarylogic_epi64(x, y, z, Table(kX ^ kY ^ kZ)); }
  static Vec Majority(Vec x, Vec y, Vec z) {
    return _mm512_ternarylogic_epi64(x, y, z, Table((kX & kY) | (kX & kZ) | (kY & kZ)));
  }

  // Word i of the 128-byte block at at[l] into lane l of w[i], big-endian.
  static void LoadWordsBigEndian(const unsigned char* const* at, Vec (&w)[16]) {
    const Vec swap = _mm512_broadcast_i32x4(_mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8));
    for (std::size_t half = 0; half < 2; ++half) {
      Vec rows[8];
      for (std::size_t l = 0; l < kLanes; ++l) rows[l] = _mm512_loadu_si512(at[l] + 64 * half);
      Transpose8x64(rows);
      for (std::size_t i = 0; i < 8; ++i) w[8 * half + i] = _mm512_shuffle_epi8(rows[i], swap);
    }
  }
};

}  // namespace
