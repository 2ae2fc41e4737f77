// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One line of a checksum list on its way to its result: what the line
// says, how far the reading of its file has come, and what that came to.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/result.h"
#include "check/candidates.h"
#include "check/list_line.h"

// Bytes asked of each read: large, since a list's files are read whole and
// most of them lie in the page cache.
inline constexpr std::size_t kVerifyBlockSize = 256 * 1024;

// What a listed file came to when it was read to its end: the algorithm
// whose digest matched the line, or none.
using Match = std::optional<Algorithm>;

// How far the reading of one file has come, for a progress line.
struct FileProgress {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> size{0};
  // Called after each block by a caller that reads on the thread that
  // draws the progress line; empty for the workers.
  std::function<void()> after_block;
};

// What a list tells about the algorithms of its untagged lines, shared by
// all of its jobs.
struct ListHints {
  AlgorithmSet named;  // what the list's own name points at
  MatchMemory matched;
};

// One line of the list on its way to its result.
struct Job {
  std::size_t line_number = 0;
  std::optional<ListEntry> entry;  // nullopt: the line is malformed
  bool signed_part = false;        // inside the signed part of a clearsigned list
  CandidateList candidates;        // in the order to try them, as last put (OrderJob)
  ListHints* hints = nullptr;
  FileProgress progress;
  std::optional<Result<Match>> outcome;  // set once the file is digested
  std::atomic<bool> done{false};
};
