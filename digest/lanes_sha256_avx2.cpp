// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// SHA-256 in 8 AVX2 lanes. Built with AVX2 enabled: called only where the
// processor has it.
#include "digest/lane_avx2.h"
#include "digest/lane_kernels.h"
#include "digest/lane_rounds.h"

void Sha256Avx2(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Sha2Lanes<Avx2>(state, data, blocks, mask);
}
