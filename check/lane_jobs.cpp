// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/lane_jobs.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "check/schedule.h"
#include "check/verify_file.h"
#include "digest/digest.h"

namespace {

// The jobs in the lanes, by lane tag: a tag is a lane's, and is free again
// once its file is done or has left.
struct Slots {
  std::array<Job*, kMaxLanes> jobs{};
  std::size_t open = 0;

  std::size_t Put(Job& job) {
    std::size_t free = 0;
    while (jobs[free] != nullptr) ++free;
    jobs[free] = &job;
    ++open;
    return free;
  }
  Job& Take(std::size_t tag) {
    Job& job = *jobs[tag];
    jobs[tag] = nullptr;
    --open;
    return job;
  }
};

// What the lanes' digest of a job's file came to, for its first candidate.
Result<Match> FirstOutcome(const Job& job, const LaneOutcome& outcome) {
  if (outcome.err != 0) return ErrnoFailure(outcome.err);
  return HexDigest(outcome.digest) == job.entry->hex ? Match(job.candidates.front()) : Match();
}

// A job out of the lanes with its file open: back to the queue for the
// single stream, or, where it cannot go back, read to its end here.
void Hand(Job& job, const LaneFeed& feed, std::span<char> block) {
  if (!job.outcome && feed.give_back(job)) return;
  if (!job.outcome) RunJob(job, block, 0);
  feed.finished(job);
}

}  // namespace

bool RunJobsInLanes(Algorithm algorithm, std::size_t max_files, const LaneFeed& feed, std::span<char> block,
                    LaneStats* stats) noexcept {
  Slots slots;
  auto next = [&]() -> std::optional<LaneFile> {
    for (;;) {
      Job* job = feed.take(algorithm);
      if (job == nullptr) return std::nullopt;
      try {
        Result<ListedFile> file = OpenListed(job->entry->path, job->look);
        if (file) {
          HoldFile(*job, *file);
          if (StaysInLanes(algorithm, file->size)) return LaneFile{file->fd, slots.Put(*job), file->size};
          job->single_stream = true;
          Hand(*job, feed, block);
          continue;
        }
        // Out of descriptors with lanes busy (another process may hold
        // some too): fewer lanes for now, not a failure.
        const int err = file.failure().err;
        if ((err == EMFILE || err == ENFILE) && slots.open > 0 && feed.give_back(*job)) return std::nullopt;
        SettleJob(*job, file.failure());
      } catch (...) {
        SettleOutOfMemory(*job);
      }
      feed.finished(*job);
    }
  };
  auto done = [&](const LaneOutcome& outcome) {
    Job& job = slots.Take(outcome.tag);
    try {
      Judge(job, 1, FirstOutcome(job, outcome));
    } catch (...) {
      SettleOutOfMemory(job);
    }
    // Read again for the other candidates on the single stream, through
    // the same descriptor: not here, where the other lanes would wait.
    Hand(job, feed, block);
  };
  LaneHooks hooks;
  hooks.read = [&](std::size_t tag, std::size_t bytes) { CountRead(slots.jobs[tag]->progress, bytes); };
  const double gain = LanesFor(algorithm).gain;
  hooks.leave = [gain](std::span<const LaneLoad> loads, std::size_t width) { return LeaveLanes(loads, width, gain); };
  hooks.left = [&](std::size_t tag) {
    Job& job = slots.Take(tag);
    job.single_stream = true;
    Hand(job, feed, block);
  };
  hooks.stats = stats;
  // The first file is opened before the lanes are set up, so that a run of
  // BLAKE3 files too large for them, each handed back as it is opened,
  // costs no lanes' buffers.
  std::optional<LaneFile> first;
  auto first_then_next = [&]() -> std::optional<LaneFile> {
    if (!first) return next();
    return std::exchange(first, std::nullopt);
  };
  try {
    first = next();
    if (!first) return true;
    if (DigestFilesInLanes(algorithm, first_then_next, done, max_files, hooks)) return true;
  } catch (...) {
    // The lanes allocate only as they start, and a Failure's text made
    // then may find no memory: the lanes did not start.
  }
  // The file opened for the lanes that did not start goes back.
  if (first) Hand(slots.Take(first->tag), feed, block);
  return false;
}
