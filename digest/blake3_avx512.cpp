// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Built with -mavx512f -mavx512bw: sixteen chunks at once.
#include "digest/blake3_wide.h"
#include "digest/lane_avx512.h"

void Blake3ChunksAvx512(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out) {
  Blake3ChunksWide<Avx512>(input, count, counter, out);
}
