// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Jobs digested in lanes: many listed files of one algorithm at once on
// one core, each in a lane of the processor's vector registers, as long as
// files of that algorithm wait. The verdicts are those of one file at a
// time: a file whose likeliest algorithm does not match is read again, at
// once, for the others.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "check/job.h"

// Where the lanes' jobs come from, and where they go when done.
struct LaneFeed {
  // The next waiting job whose first candidate is `algorithm`, taken out
  // of the queue; nullptr when the queue's next job is none such.
  std::function<Job*(Algorithm algorithm)> take;
  // Puts back a job that could not be opened for want of descriptors
  // while other lanes held theirs; false when it cannot be put back.
  std::function<bool(Job& job)> give_back;
  // Called once the job's outcome is set.
  std::function<void(Job& job)> finished;
};

// The most files the lanes hold open at once here.
inline constexpr std::size_t kMaxLaneFiles = 64;

// How many lanes `algorithm` has on this processor (0: none, or more than
// kMaxLaneFiles), and how many files must wait for the lanes to be worth
// starting rather than one file at a time.
std::size_t LanesFor(Algorithm algorithm);
std::size_t LaneWorthwhile(Algorithm algorithm);

// Runs jobs from `feed` through the lanes of `algorithm`, at most
// `max_files` open at once, until it gives none. `block` is the worker's
// buffer, for second reads. False when the lanes could not start; then no
// job was taken.
bool RunJobsInLanes(Algorithm algorithm, std::size_t max_files, const LaneFeed& feed, std::span<char> block) noexcept;
