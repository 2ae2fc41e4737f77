// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The chunk kernels of digest/blake3, one per instruction set, each in a
// file of its own built for that set. They share Blake3ChunksKernel's
// contract; a wide kernel leaves the chunks that do not fill its lanes to
// the scalar one.
#pragma once

#include "digest/blake3.h"

void Blake3ChunksScalar(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out);
void Blake3ChunksAvx2(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out);
void Blake3ChunksAvx512(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out);
