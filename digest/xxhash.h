// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// xxHash (XXH32, XXH64, XXH3 of 64 bits, XXH128) as xxhsum computes it,
// with seed 0, through Debian's libxxhash-dev. Its code is compiled here
// from the library's header, and only the four streaming forms used: the
// archive holds every variant (seeds, secrets, one-shot), 30 KiB of an
// executable that must start in a few MiB of address space; these take
// half that. The state is a plain value, so a copy of it is a copy of the
// digest so far.
#pragma once

#include <array>
#include <cstddef>
#include <span>

enum class XxhKind { k32, k64, k3, k128 };

struct Xxh {
  XxhKind kind = XxhKind::k64;
  // The library's state for `kind`, as bytes: its layout stays in
  // digest/xxhash.cpp.
  alignas(64) std::array<unsigned char, 640> state{};
};

Xxh XxhStart(XxhKind kind);
void XxhAdd(Xxh& state, std::span<const char> bytes);

// The digest in canonical (big-endian) order, as xxhsum writes it; its
// first 4, 8 or 16 bytes, by kind.
std::array<unsigned char, 16> XxhFinish(const Xxh& state);
