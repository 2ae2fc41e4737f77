// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// MD5 (RFC 1321) computed here rather than by the digest library: file mode
// feeds it 8 KiB at a time, and at that size this kernel is the fastest of
// the ones measured (bench/md5_bench.cpp). The state is a plain value, so a
// copy of it is a copy of the digest so far.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct Md5 {
  std::array<std::uint32_t, 4> chain = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::uint64_t length = 0;                 // bytes taken in, modulo 2^64 as the padding wants
  std::array<unsigned char, 64> pending{};  // the part of a block not yet compressed
};

inline constexpr std::size_t Md5Size = 16;

void Md5Add(Md5& state, std::span<const char> bytes);

// The digest of what `state` has taken in; `state` itself is left as it was.
std::array<unsigned char, Md5Size> Md5Finish(const Md5& state);
