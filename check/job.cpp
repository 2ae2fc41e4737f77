// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/job.h"

#include <unistd.h>

#include <cerrno>

namespace {

std::size_t DigestSizeOf(const Job& job) { return job.entry->hex.size() / 2; }

void CloseFile(Job& job) {
  if (job.file.fd >= 0) close(job.file.fd);
  job.file.fd = -1;
}

}  // namespace

void CountRead(FileProgress& progress, std::uint64_t bytes) {
  progress.done.fetch_add(bytes, std::memory_order_relaxed);
  if (progress.run_total != nullptr) progress.run_total->fetch_add(bytes, std::memory_order_relaxed);
}

bool SettledElsewhere(const FileProgress& progress) {
  return progress.settled_elsewhere != nullptr && progress.settled_elsewhere->load(std::memory_order_relaxed);
}

void OrderJob(Job& job) {
  if (job.tried > 0) return;
  job.candidates = OrderCandidates(job.candidates, job.hints->named, job.hints->matched.For(DigestSizeOf(job)));
}

dev_t TurnDevice(const Job& job) { return job.turns != nullptr && job.look ? job.look->device : 0; }

void HoldFile(Job& job, const ListedFile& file) {
  job.file = file;
  job.progress.size.store(file.size, std::memory_order_relaxed);
}

namespace {

// Whether `first` is the one common candidate, the others all rare: MD5
// beside XXH128 and BLAKE2b-128. Lists of the rare ones are seldom seen,
// and mostly under a name that puts theirs first.
bool OnlyCommonOne(const CandidateList& candidates) {
  if (InfoOf(candidates.front()).rare) return false;
  for (std::size_t i = 1; i < candidates.count; ++i) {
    if (!InfoOf(candidates.algorithms[i]).rare) return false;
  }
  return true;
}

}  // namespace

bool FirstCandidateKnown(const Job& job) {
  // The list's name alone is a guess: lines taken together on it, before
  // one has matched, would each pay for it where it misleads.
  const Algorithm first = job.candidates.front();
  return job.candidates.count == 1 || OnlyCommonOne(job.candidates) ||
         job.hints->matched.For(DigestSizeOf(job)).Has(first);
}

std::span<const Algorithm> NextReadOf(const Job& job) {
  const std::span<const Algorithm> untried(job.candidates.begin() + job.tried, job.candidates.end());
  if (untried.empty()) return untried;
  if (!job.file.rereadable) return untried;
  if (job.tried == 0) return untried.first(1);
  // Then by tiers, in the order the candidates stand: those earlier lines
  // of the list have shown, those its name points at, the common ones,
  // the quick common ones (BLAKE3), the other common ones, the rare ones.
  // A read per tier: a list that has shown two algorithms of a length
  // tries the other next, alone, rather than with the whole table; a
  // slow digest never holds up a cheap one, nor a rare one a common one.
  const CandidateList learned = job.hints->matched.For(DigestSizeOf(job));
  auto tier = [&](Algorithm algorithm) {
    if (learned.Has(algorithm)) return 0;
    if (job.hints->named.test(static_cast<std::size_t>(algorithm))) return 1;
    if (InfoOf(algorithm).quick) return 2;
    return InfoOf(algorithm).rare ? 4 : 3;
  };
  std::size_t same = 1;
  while (same < untried.size() && tier(untried[same]) == tier(untried[0])) ++same;
  return untried.first(same);
}

bool RacesBlake3(const Job& job) {
  if (job.tried > 0 || job.candidates.count < 2 || job.candidates.algorithms[1] != Algorithm::kBlake3) return false;
  const Algorithm first = job.candidates.front();
  return !job.hints->named.test(static_cast<std::size_t>(first)) && !FirstCandidateKnown(job) &&
         !job.hints->raced.load(std::memory_order_relaxed);
}

bool ReadsAgain(const Job& job) { return !job.outcome && job.tried > 0 && job.tried < job.candidates.count; }

void Judge(Job& job, std::size_t computed, Result<Match> outcome) {
  job.tried += computed;
  if (!outcome || *outcome || job.tried >= job.candidates.count) {
    SettleJob(job, std::move(outcome));
    return;
  }
  job.progress.reads.fetch_add(1, std::memory_order_release);
  job.progress.done.store(0, std::memory_order_relaxed);
}

void SettleJob(Job& job, Result<Match> outcome) {
  CloseFile(job);
  if (outcome && *outcome) job.hints->matched.Learn(**outcome);
  job.outcome = std::move(outcome);
}

void SettleOutOfMemory(Job& job) noexcept {
  CloseFile(job);
  // A Failure of empty strings takes no memory; the writer words it.
  job.outcome.emplace(Failure{{}, {}, ENOMEM});
}

void MarkDone(Job& job) { job.done.store(true); }

bool IsDone(const Job& job) { return job.done.load(); }
