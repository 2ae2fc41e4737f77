// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/job.h"

#include <cerrno>

#include "check/verify_file.h"

void RunJob(Job& job, std::span<char> block, std::size_t spare_threads) noexcept {
  try {
    const std::size_t digest_size = job.entry->hex.size() / 2;
    const CandidateList order = OrderCandidates(job.candidates, job.hints->named, job.hints->matched.For(digest_size));
    job.outcome = VerifyFile(job.entry->path, order, job.entry->hex, block, job.progress, spare_threads);
    if (*job.outcome && **job.outcome) job.hints->matched.Learn(***job.outcome);
  } catch (...) {
    // Only want of memory throws here. The Failure is built from empty
    // strings, which take no memory.
    job.outcome.emplace(Failure{{}, {}, ENOMEM});
  }
}
