// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// BLAKE3 (hash mode, 32-byte digests), computed here: no library of the
// distribution has it. The message is cut into 1 KiB chunks, the leaves
// of a binary tree whose left subtrees are always full. A state takes
// bytes in any pieces; whole chunks that arrive together are compressed
// many at once by the widest kernel the processor has, and the scalar
// one-shot Blake3Of is the reference they are all held to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "digest/lane_choice.h"

inline constexpr std::size_t kBlake3Size = 32;
inline constexpr std::size_t kBlake3ChunkBytes = 1024;

using Blake3Words = std::array<std::uint32_t, 8>;  // a chaining value
using Blake3Digest = std::array<unsigned char, kBlake3Size>;

// The kernels of one instruction set. `chunks`: the chaining values of
// `count` whole chunks at `input`, the first of them chunk number
// `counter` of its message, none of them the root, into out[0] ..
// out[count - 1]. `parents`: out[p] = the chaining value of the parent of
// children[2p] and children[2p + 1], for p < count, none of them the root;
// `out` may be `children` itself. `gathered`: the same for chunks of
// many messages, chunk i at inputs[i] and chunk number counters[i] of its
// own message, none of them the root: whole chunks of small files share
// vector steps this way.
struct Blake3Kernel {
  void (*chunks)(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out);
  void (*gathered)(const unsigned char* const* inputs, const std::uint64_t* counters, std::size_t count,
                   Blake3Words* out);
  void (*parents)(const Blake3Words* children, std::size_t count, Blake3Words* out);
};

// The kernels of `path`: scalar for LanePath::kOff; nullptr where the
// processor (or NINESUM_LANES) rules that path out.
const Blake3Kernel* Blake3KernelFor(LanePath path);

// The deepest a tree of 2^64 bytes goes, and one more for the chaining
// value that waits to be merged until more input shows it is not the last.
inline constexpr std::size_t kBlake3StackDepth = 55;

// A plain value: a copy of it is a copy of the digest so far.
struct Blake3 {
  const Blake3Kernel* kernel = nullptr;  // for whole chunks; set by NewBlake3
  std::uint64_t first_chunk = 0;         // of the subtree this state digests: 0 for a whole message
  std::uint64_t chunk_counter = 0;       // chunks taken in before the current one
  Blake3Words chunk_cv{};                // the current chunk's chaining value so far
  std::array<unsigned char, 64> block{};
  std::uint8_t block_len = 0;          // bytes in `block`
  std::uint8_t blocks_compressed = 0;  // of the current chunk
  std::uint8_t stack_len = 0;
  std::array<Blake3Words, kBlake3StackDepth> stack{};  // chaining values of whole subtrees, oldest first
};

// A fresh state on ChosenLanePath()'s kernels, or on `kernel`.
Blake3 NewBlake3();
Blake3 NewBlake3(const Blake3Kernel* kernel);

void Blake3Add(Blake3& state, std::span<const char> bytes);

// The digest of what `state` has taken in; `state` itself is left as it was.
Blake3Digest Blake3Finish(const Blake3& state);

// A state for the complete subtree of a message that begins at chunk
// number `first_chunk`, a multiple of its size in chunks (a power of two,
// two at least): it is fed the subtree's bytes, and Blake3SubtreeFinish
// gives the subtree's chaining value. Threads digest the subtrees of one
// large file this way, each its own part.
Blake3 NewBlake3Subtree(const Blake3Kernel* kernel, std::uint64_t first_chunk);
Blake3Words Blake3SubtreeFinish(const Blake3& state);

// Takes in a complete subtree of `chunks` chunks (a power of two) that
// follows what `state` has: `state` stands between chunks, at a multiple
// of `chunks`. Its bytes then count as taken in. A message must not be one
// such subtree alone: Blake3Finish cannot make a root of it.
void Blake3AddSubtree(Blake3& state, const Blake3Words& cv, std::uint64_t chunks);

// The reference: the digest of `message` in one call, scalar, computed
// by the tree's recursive definition rather than by a stack of states.
Blake3Digest Blake3Of(std::span<const unsigned char> message);
