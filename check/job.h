// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One line of a checksum list on its way to its result: what the line
// says, and, once its file is digested, what that came to.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>

#include "base/result.h"
#include "check/list_line.h"
#include "check/verify_file.h"

// One line of the list on its way to its result.
struct Job {
  std::size_t line_number = 0;
  std::optional<ListEntry> entry;  // nullopt: the line is malformed
  CandidateList algorithms;
  FileProgress progress;
  std::optional<Result<Verdict>> outcome;  // set once the file is digested
  std::atomic<bool> done{false};
};

// Digests the job's file into its outcome. Nothing may leave a worker
// thread by exception: want of memory is that file's failure.
void RunJob(Job& job, std::span<char> block, bool share);
