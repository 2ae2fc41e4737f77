// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Whole chunks of several BLAKE3 messages digested together: the chunks of
// all of them share the wide kernel's steps, and so do the parents of the
// complete subtrees they make up, before each message's subtrees go onto
// its own state. The lanes (digest/lanes.h) run small files this way,
// where one file's chunks alone would leave most of a step idle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "digest/blake3.h"

// The most chunks taken in one call.
inline constexpr std::size_t kBlake3GatherMost = 128;

// One message's next whole chunks: `count` of them at `chunks`, which
// follow what `state`, a whole message's, has taken in (it stands between
// chunks), none of them the root: its message is known to be `length`
// bytes long at least, and longer than one chunk.
struct Blake3Run {
  Blake3* state;
  const unsigned char* chunks;
  std::size_t count;
  std::uint64_t length;
};

// Room for the work of one call, kept by the caller so that nothing is
// allocated per call.
struct Blake3GatherRoom {
  const unsigned char* inputs[kBlake3GatherMost];
  std::uint64_t counters[kBlake3GatherMost];
  Blake3Words cvs[kBlake3GatherMost];
  Blake3Words children[kBlake3GatherMost];
  // The subtree each of `cvs` stands for: its run, first chunk and chunks.
  struct Subtree {
    std::size_t run;
    std::uint64_t first;
    std::uint64_t chunks;
  } subtrees[kBlake3GatherMost];
};

// Takes in every run's chunks, as Blake3Add of their bytes would; at most
// kBlake3GatherMost chunks in all.
void Blake3AddRuns(const Blake3Kernel& kernel, std::span<const Blake3Run> runs, Blake3GatherRoom& room);
