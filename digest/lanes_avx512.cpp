// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The AVX-512 kernels: MD5, SHA-1 and SHA-256 (SHA-224's compression too)
// in 16 32-bit lanes, SHA-512 (SHA-384's too) in 8 64-bit lanes. Built with
// AVX-512F and BW enabled: called only where the processor has them
// (digest/lane_choice.cpp chooses).
#include "digest/lane_avx512.h"
#include "digest/lane_kernels.h"
#include "digest/lane_rounds.h"

void Md5Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Md5Lanes<Avx512>(state, data, blocks, mask);
}

void Sha1Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Sha1Lanes<Avx512>(state, data, blocks, mask);
}

void Sha256Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Sha2Lanes<Avx512>(state, data, blocks, mask);
}

void Sha512Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Sha2Lanes<Avx512Wide>(state, data, blocks, mask);
}
