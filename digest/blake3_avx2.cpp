// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Built with -mavx2: eight chunks at once.
#include "digest/blake3_wide.h"
#include "digest/lane_avx2.h"

namespace {

// The rotations by whole bytes are one byte shuffle on AVX2, cheaper than
// the two shifts and an or of the general rotation.
struct Blake3Avx2 : Avx2 {
  template <int n>
  static Vec Rol(Vec x) {
    if constexpr (n == 16) {
      return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13,  //
                                                     2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
    } else if constexpr (n == 24) {
      return _mm256_shuffle_epi8(x, _mm256_setr_epi8(1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12,  //
                                                     1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8, 13, 14, 15, 12));
    } else {
      return Avx2::Rol<n>(x);
    }
  }
};

}  // namespace

const Blake3Kernel kBlake3Avx2 = {Blake3ChunksWide<Blake3Avx2>, Blake3GatheredWide<Blake3Avx2>,
                                  Blake3ParentsWide<Blake3Avx2>};
