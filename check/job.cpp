// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/job.h"

#include <cerrno>
#include <new>

void RunJob(Job& job, std::span<char> block, bool share) {
  try {
    job.outcome = VerifyFile(job.entry->path, {job.algorithms.begin(), job.algorithms.end()}, job.entry->hex, block,
                             job.progress, share);
  } catch (const std::bad_alloc&) {
    job.outcome.emplace(ErrnoFailure(ENOMEM, job.entry->path));
  }
}
