// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// SHA-512 (and SHA-384, its compression) in 8 AVX-512 lanes of 64-bit
// words. Built with AVX-512F and BW enabled: called only where the
// processor has them.
#include "digest/lane_avx512.h"
#include "digest/lane_kernels.h"
#include "digest/lane_rounds.h"

void Sha512Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Sha2Lanes<Avx512Wide>(state, data, blocks, mask);
}
