// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// What the workers run, and in which order: the one place of the verifier's
// scheduling rules. The worker pool only carries them out. Every rule is a
// function of the waiting jobs and the workers' counts, so that it is
// tested without files or threads.
//
//  - Batches: a worker takes a few files at once where many wait, so that
//    small files cost a hand-off per batch rather than per file.
//  - Lanes: many waiting files of one algorithm go into one worker's
//    lanes, and a file leaves them once they stop paying (LeaveLanes),
//    or as it is opened, a large BLAKE3 file (StaysInLanes).
//  - Lending: a file read alone, with nothing else waiting, may borrow the
//    idle workers' share for its reading and digests, where that pays; a
//    first read raced against BLAKE3 (RacesBlake3) borrows it whatever
//    waits, for as long as BLAKE3 takes.
//  - Spinning disks: a file on one is read alone, whole, in its device's
//    turn (check/device_turns.h), never in lanes, a worker taking a few of
//    one disk's files at once; the writer queues such files in the order
//    of their places on the disk (SortForDisks).
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <vector>

#include "check/job.h"
#include "digest/lane_files.h"

// The workers' counts as the pool sees them, under its lock.
struct Staff {
  std::size_t workers = 0;     // threads of the pool
  std::size_t busy = 0;        // workers running something, and shares lent
  std::size_t files_each = 1;  // files one worker may hold open at once
  std::size_t in_lanes = 0;    // workers running lanes
};

// The most jobs a worker takes at once: from memory, and from a spinning
// disk, whose files one worker reads one after another, their reading
// started together (a batch's worth of reads in flight).
inline constexpr std::size_t kMaxBatch = 8;
inline constexpr std::size_t kMaxDiskBatch = 32;

// What a worker does next.
struct Plan {
  enum class Kind { kBatch, kLanes };
  Kind kind = Kind::kBatch;
  std::size_t count = 0;  // kBatch: jobs taken from the front of the queue
  std::size_t lent = 0;   // kBatch: workers' shares lent to its one job
  Algorithm algorithm{};  // kLanes: whose lanes
};

// The next plan for a free worker; `pending` is not empty. The jobs it
// looks at are ordered (OrderJob) on the way.
Plan PlanNext(const std::deque<Job*>& pending, const Staff& staff);

// Whether a waiting job may join running lanes of `algorithm`: its first
// read, known to be of that algorithm, and not one that left lanes.
bool JoinsLanes(Job& job, Algorithm algorithm);

// Whether a file just opened for lanes of `algorithm`, of `size` bytes (0:
// not known), stays in them. A large BLAKE3 file fills the wide kernel's
// steps alone, its parents too, and may be split over idle workers: it
// goes back for the single stream.
bool StaysInLanes(Algorithm algorithm, std::uint64_t size);

// Whether the files still in a worker's lanes, with no file left to take,
// should leave them for the single stream. Each step of the lanes costs
// the same however few lanes hold a file, so a file there goes at 1/width
// of the lanes' rate, which is `gain` times the single stream's: the lanes
// finish in max(size - read) * width / gain single-stream bytes' time.
// Leaving, each file is read again from its start on the single stream:
// sum(size). They leave when that is less. A file of unknown size stays.
bool LeaveLanes(std::span<const LaneLoad> loads, std::size_t width, double gain);

// Puts the jobs on spinning disks among `jobs` in the order to read them,
// by device and place, each in one of the slots such jobs held; the other
// jobs keep their slots. Then gives each its turn at its device.
void SortForDisks(std::span<Job*> jobs);

// Whether lending idle workers to a job read alone pays: where its read
// computes several candidates (one each), or one that is slow beside the
// copy from the page cache; not for the SHA extensions' SHA-1 and SHA-256,
// whose single stream outruns a reader thread's hand-offs.
bool LendingPays(const Job& job);
