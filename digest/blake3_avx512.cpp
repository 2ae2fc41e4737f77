// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Built with -mavx512f -mavx512bw: sixteen chunks at once.
#include "digest/blake3_wide.h"
#include "digest/lane_avx512.h"

const Blake3Kernel kBlake3Avx512 = {Blake3ChunksWide<Avx512>, Blake3GatheredWide<Avx512>, Blake3ParentsWide<Avx512>};
