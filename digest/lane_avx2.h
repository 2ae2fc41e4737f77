// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The 8-lane vector type of the AVX2 kernels, for the rounds in
// digest/lane_rounds.h. Included only by the kernel files built for AVX2;
// like the rounds, it sits in an anonymous namespace.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace {

// 8x8 words: rows[l] holds eight words of lane l; afterwards rows[i] holds
// word i of every lane.
[[gnu::always_inline]] inline void Transpose8(__m256i (&rows)[8]) {
  __m256i pairs[8];
  for (int k = 0; k < 8; k += 2) {
    pairs[k] = _mm256_unpacklo_epi32(rows[k], rows[k + 1]);
    pairs[k + 1] = _mm256_unpackhi_epi32(rows[k], rows[k + 1]);
  }
  // quads[4g + e]: in half j, word 4j + e of rows 4g .. 4g + 3.
  __m256i quads[8];
  for (int g = 0; g < 8; g += 4) {
    quads[g] = _mm256_unpacklo_epi64(pairs[g], pairs[g + 2]);
    quads[g + 1] = _mm256_unpackhi_epi64(pairs[g], pairs[g + 2]);
    quads[g + 2] = _mm256_unpacklo_epi64(pairs[g + 1], pairs[g + 3]);
    quads[g + 3] = _mm256_unpackhi_epi64(pairs[g + 1], pairs[g + 3]);
  }
  for (int e = 0; e < 4; ++e) {
    rows[e] = _mm256_permute2x128_si256(quads[e], quads[4 + e], 0x20);
    rows[4 + e] = _mm256_permute2x128_si256(quads[e], quads[4 + e], 0x31);
  }
}

struct Avx2 {
  using Vec = __m256i;
  using Word = std::uint32_t;
  static constexpr std::size_t kLanes = 8;

  static Vec Set1(std::uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }
  static Vec Load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  // Lanes outside the mask keep the words already there.
  static void Store(std::uint32_t* p, Vec v, std::uint32_t mask) {
    const Vec bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const Vec keep = _mm256_cmpeq_epi32(_mm256_and_si256(Set1(mask), bits), bits);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(Load(p), v, keep));
  }
  static Vec Add(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
  template <int n>
  static Vec Rol(Vec x) {
    return _mm256_or_si256(_mm256_slli_epi32(x, n), _mm256_srli_epi32(x, 32 - n));
  }
  template <int n>
  static Vec Shr(Vec x) {
    return _mm256_srli_epi32(x, n);
  }
  static Vec Choose(Vec x, Vec y, Vec z) { return Xor(z, _mm256_and_si256(x, Xor(y, z))); }
  static Vec Parity(Vec x, Vec y, Vec z) { return Xor(Xor(x, y), z); }
  static Vec Majority(Vec x, Vec y, Vec z) {
    return _mm256_or_si256(_mm256_and_si256(x, y), _mm256_and_si256(z, _mm256_or_si256(x, y)));
  }
  // y ^ (x | ~z) = ~(y ^ (~x & z))
  static Vec Md5I(Vec x, Vec y, Vec z) { return Xor(Xor(y, _mm256_andnot_si256(x, z)), _mm256_set1_epi32(-1)); }

  static void LoadWords(const unsigned char* const* at, Vec (&w)[16]) {
    Vec low[8];
    Vec high[8];
    for (std::size_t l = 0; l < kLanes; ++l) {
      low[l] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at[l]));
      high[l] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at[l] + 32));
    }
    Transpose8(low);
    Transpose8(high);
    for (std::size_t i = 0; i < 8; ++i) {
      w[i] = low[i];
      w[8 + i] = high[i];
    }
  }
  static void LoadWordsBigEndian(const unsigned char* const* at, Vec (&w)[16]) {
    LoadWords(at, w);
    const Vec swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12,  //
                                      3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    for (Vec& word : w) word = _mm256_shuffle_epi8(word, swap);
  }
};

}  // namespace
