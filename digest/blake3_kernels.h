// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The chunk kernels of digest/blake3, one per instruction set, each in a
// file of its own built for that set. They share Blake3Kernel's
// contract; a wide kernel leaves the chunks or parents that do not fill
// its lanes to the scalar one.
#pragma once

#include "digest/blake3.h"

void Blake3ChunksScalar(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out);
void Blake3GatheredScalar(const unsigned char* const* inputs, const std::uint64_t* counters, std::size_t count,
                          Blake3Words* out);
void Blake3ParentsScalar(const Blake3Words* children, std::size_t count, Blake3Words* out);
extern const Blake3Kernel kBlake3Avx2;
extern const Blake3Kernel kBlake3Avx512;
