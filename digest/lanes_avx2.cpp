// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The AVX2 kernels: MD5, SHA-1 and SHA-256 (SHA-224's compression too) in
// 8 32-bit lanes. Built with AVX2 enabled: called only where the processor
// has it (digest/lane_choice.cpp chooses).
#include "digest/lane_avx2.h"
#include "digest/lane_kernels.h"
#include "digest/lane_rounds.h"

void Md5Avx2(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Md5Lanes<Avx2>(state, data, blocks, mask);
}

void Sha1Avx2(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Sha1Lanes<Avx2>(state, data, blocks, mask);
}

void Sha256Avx2(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask) {
  Sha2Lanes<Avx2>(state, data, blocks, mask);
}
