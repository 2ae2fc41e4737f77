// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The lane kernels: each compresses blocks of many independent messages at
// once, one message per lane of a vector register: 64-byte blocks in 32-bit
// lanes (MD5, SHA-1, SHA-256), 128-byte blocks in 64-bit lanes (SHA-512).
// They are the only code built for AVX2 or AVX-512, in one file per
// instruction set compiled for it (digest/lanes_avx2.cpp,
// digest/lanes_avx512.cpp); nothing may call one on a processor that lacks
// that set (digest/lane_choice.cpp chooses).
//
// The chaining state is word-major: word w of lane l is state[w * lanes + l],
// so that a kernel loads each word of all lanes as one vector. A 64-bit
// word (SHA-512) is two 32-bit units, low half first: state[2 * (w * lanes
// + l)] and the one after.
#pragma once

#include <cstddef>
#include <cstdint>

// Compresses `blocks` consecutive blocks (64 bytes, 128 for SHA-512) from data[l] into the
// state of lane l, for each lane l whose bit is set in `mask`. The other
// lanes' states are left as they were and their data pointers are not read.
using LaneCompress = void (*)(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks,
                              std::uint32_t mask);

// 16 32-bit lanes (AVX-512F and BW).
void Md5Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask);
void Sha1Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask);
void Sha256Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask);
// 8 lanes of 64-bit words (AVX-512F and BW).
void Sha512Avx512(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask);

// 8 32-bit lanes (AVX2).
void Md5Avx2(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask);
void Sha1Avx2(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask);
void Sha256Avx2(std::uint32_t* state, const unsigned char* const* data, std::size_t blocks, std::uint32_t mask);
