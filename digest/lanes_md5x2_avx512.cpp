// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// MD5 in 32 AVX-512 lanes: two sets of 16 side by side. Built with
// AVX-512F and BW enabled: called only where the processor has them.
#include "digest/lane_avx512.h"
#include "digest/lane_kernels.h"
#include "digest/lane_rounds.h"

void Md5TwiceAvx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Md5Lanes<Avx512Twice>(state, data, blocks, mask);
}
