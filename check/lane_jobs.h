// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Jobs digested in lanes: many listed files of one algorithm at once on
// one core, each in a lane of the processor's vector registers, as long as
// files of that algorithm wait. The verdicts are those of one file at a
// time: a file whose likeliest algorithm does not match goes back to the
// queue, its descriptor kept, to be read again on the single stream; so
// does a file still being read when the lanes stop paying (LeaveLanes),
// and, unread, one too large for them (StaysInLanes).
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "check/job.h"
#include "digest/lane_files.h"

// Where the lanes' jobs come from, and where they go.
struct LaneFeed {
  // The next waiting job that may join lanes of `algorithm`, taken out of
  // the queue; nullptr when the queue's next job is none such.
  std::function<Job*(Algorithm algorithm)> take;
  // Puts a job back at the queue's front: one to be read again, one that
  // left the lanes, or one that could not be opened for want of
  // descriptors while other lanes held theirs; false when it cannot be.
  std::function<bool(Job& job)> give_back;
  // Called once the job is settled.
  std::function<void(Job& job)> finished;
};

// Runs jobs from `feed` through the lanes of `algorithm`, at most
// `max_files` open at once, until it gives none. False when the lanes
// could not start; then no job is left taken (the one opened for them
// went back, or was read here where it could not). `block` is the worker's buffer,
// for a file that cannot go back to the queue. `stats`, when given,
// counts the lanes' steps.
bool RunJobsInLanes(Algorithm algorithm, std::size_t max_files, const LaneFeed& feed, std::span<char> block,
                    LaneStats* stats = nullptr) noexcept;
