// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/blake3_gather.h"

namespace {

// Whether subtrees `left` and `right` are the two halves of one that is
// complete and not the root: of one run, as large, side by side, `left`
// where a subtree of twice its size may begin, and, for the subtree that
// begins the message, more of the message after it.
bool Siblings(const Blake3GatherRoom::Subtree& left, const Blake3GatherRoom::Subtree& right,
              std::span<const Blake3Run> runs) {
  const std::uint64_t joined = 2 * left.chunks;
  return left.run == right.run && left.chunks == right.chunks && left.first % joined == 0 &&
         right.first == left.first + left.chunks &&
         (left.first > 0 || runs[left.run].length > joined * kBlake3ChunkBytes);
}

// Joins every pair of siblings among the first `count` subtrees into their
// parent, all the parents in one call of the kernel; returns the subtrees
// left, in the same order.
std::size_t JoinSiblings(const Blake3Kernel& kernel, std::span<const Blake3Run> runs, Blake3GatherRoom& room,
                         std::size_t count) {
  std::size_t pairs = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (!Siblings(room.subtrees[i], room.subtrees[i + 1], runs)) continue;
    room.children[2 * pairs] = room.cvs[i];
    room.children[2 * pairs + 1] = room.cvs[i + 1];
    ++pairs;
    ++i;
  }
  if (pairs == 0) return count;
  kernel.parents(room.children, pairs, room.children);
  std::size_t kept = 0;
  std::size_t parent = 0;
  for (std::size_t i = 0; i < count; ++i, ++kept) {
    room.subtrees[kept] = room.subtrees[i];
    room.cvs[kept] = room.cvs[i];
    if (i + 1 < count && Siblings(room.subtrees[i], room.subtrees[i + 1], runs)) {
      room.subtrees[kept].chunks *= 2;
      room.cvs[kept] = room.children[parent++];
      ++i;
    }
  }
  return kept;
}

}  // namespace

void Blake3AddRuns(const Blake3Kernel& kernel, std::span<const Blake3Run> runs, Blake3GatherRoom& room) {
  std::size_t count = 0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t c = 0; c < runs[r].count; ++c, ++count) {
      room.inputs[count] = runs[r].chunks + c * kBlake3ChunkBytes;
      room.counters[count] = runs[r].state->chunk_counter + c;
      room.subtrees[count] = {r, room.counters[count], 1};
    }
  }
  if (count == 0) return;
  kernel.gathered(room.inputs, room.counters, count, room.cvs);
  // A level of the trees at a time, until no two subtrees join.
  for (std::size_t before = 0; before != count;) {
    before = count;
    count = JoinSiblings(kernel, runs, room, count);
  }
  for (std::size_t i = 0; i < count; ++i) {
    Blake3AddSubtree(*runs[room.subtrees[i].run].state, room.cvs[i], room.subtrees[i].chunks);
  }
}
