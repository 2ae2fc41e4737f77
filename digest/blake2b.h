// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// BLAKE2b (RFC 7693), unkeyed, at any digest length from 1 to 64 bytes:
// b2sum -l writes every multiple of 8 bits, and the length enters the
// first state, so libgcrypt, which offers four lengths, cannot give the
// rest. libb2 can, and measured faster (770 MB/s against 610 for this,
// bench/blake2b_bench.cpp), but its run-time dispatch links some 100 KiB
// of BLAKE2b and BLAKE2s builds into an executable that must start in a
// few MiB of address space; this takes under 3 KiB. The four lengths
// libgcrypt has stay with it. The state is a plain value, so a copy of it
// is a copy of the digest so far.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kBlake2bBlock = 128;
inline constexpr std::size_t kBlake2bMaxSize = 64;

struct Blake2b {
  std::array<std::uint64_t, 8> chain{};
  std::uint64_t length = 0;  // bytes compressed so far (the low word of the counter)
  std::uint64_t length_high = 0;
  std::array<unsigned char, kBlake2bBlock> pending{};
  std::size_t pending_size = 0;  // kept until more comes: the last block is compressed differently
  std::size_t digest_size = kBlake2bMaxSize;
};

// A fresh state for a digest of `digest_size` bytes (1 to 64).
Blake2b Blake2bStart(std::size_t digest_size);

void Blake2bAdd(Blake2b& state, std::span<const char> bytes);

// The digest of what `state` has taken in, its first `state.digest_size`
// bytes meaningful; `state` itself is left as it was.
std::array<unsigned char, kBlake2bMaxSize> Blake2bFinish(const Blake2b& state);
