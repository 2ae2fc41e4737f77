// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/schedule.h"

#include <algorithm>
#include <optional>

#include "digest/blake3.h"

namespace {

// Algorithms whose single stream, on a processor with the SHA extensions,
// outruns the hand-offs of a shared read: measured on one 1 GiB file in
// the page cache, a reader thread beside SHA-256's digest cost 0.94 s and
// 1.15 s of CPU against 0.83 s for the digest alone.
bool FastWithShaExtensions(Algorithm algorithm) {
  return algorithm == Algorithm::kSha1 || algorithm == Algorithm::kSha224 || algorithm == Algorithm::kSha256;
}

// Whether the job's next read may share a worker with others' (lanes, a
// batch): its first read, not of a file that left lanes for the single
// stream, and not of a file on a spinning disk, read alone in its turn.
bool FirstReadAmongOthers(const Job& job) { return job.tried == 0 && !job.single_stream && job.turns == nullptr; }

// Whether the waiting files are many enough, over the workers, for lanes:
// a step of the lanes costs the same however few of them hold a file, so
// a file there goes at gain / lanes of the single stream's rate. Where
// each worker would have far fewer files than lanes / gain (half of it:
// the gains, measured on another machine, are rough), the files are done
// sooner one to a worker on the single stream than sixteen to a worker in
// lanes while other workers idle (64 files of 8 MiB on 15 cores, SHA-256:
// 37 ms against 62 ms; SHA-512, nearer the line, stays in lanes: 50 ms
// against 78 on the single stream). All the workers count, busy or not: a
// busy one is soon free, and lanes taken while a few are busy would hold
// the files the others are about to want. Once lanes run, more may start
// whatever waits, so that a list just above the line does not end with
// lanes beside single streams; measured there (SHA-512, 32 files of 8 MiB;
// MD5, 28) this made no difference beyond the noise, 47.3 ms against 47.7
// and 29.8 against 29.4.
bool ManyEnoughForLanes(std::size_t waiting, const Staff& staff, const LaneKernel& kernel) {
  if (staff.in_lanes > 0) return true;
  const std::size_t workers = std::max<std::size_t>(staff.workers, 1);
  return 2 * static_cast<double>(waiting) * kernel.gain >= static_cast<double>(workers * kernel.lanes);
}

// Lanes full of a guess that proves wrong would read every file twice:
// the first lines of an ambiguous length go one at a time, until one of
// them has shown which algorithm the list uses.
std::optional<Algorithm> LaneAlgorithm(const std::deque<Job*>& pending, const Staff& staff) {
  const Algorithm algorithm = pending.front()->candidates.front();
  const LaneKernel kernel = LanesFor(algorithm);
  const std::size_t lanes = kernel.lanes;
  // Half the lanes busy beats one stream for every kernel chosen here,
  // with room for the list's tail.
  const std::size_t worthwhile = (lanes + 1) / 2;
  if (lanes == 0 || std::min(lanes, staff.files_each) < worthwhile || pending.size() < worthwhile) return std::nullopt;
  if (!ManyEnoughForLanes(pending.size(), staff, kernel)) return std::nullopt;
  for (std::size_t i = 0; i < worthwhile; ++i) {
    if (!JoinsLanes(*pending[i], algorithm)) return std::nullopt;
  }
  return algorithm;
}

// The files on the front job's spinning disk that wait next to it, up to a
// batch: one worker reads them one after another in their turns, with no
// hand-off between files, while any other device's files, queued after
// them, go to the other workers.
std::size_t DiskRun(const std::deque<Job*>& pending) {
  const dev_t device = TurnDevice(*pending.front());
  std::size_t count = 1;
  while (count < std::min(pending.size(), kMaxDiskBatch) && pending[count]->turns != nullptr &&
         TurnDevice(*pending[count]) == device) {
    ++count;
  }
  return count;
}

}  // namespace

bool JoinsLanes(Job& job, Algorithm algorithm) {
  if (!FirstReadAmongOthers(job)) return false;
  OrderJob(job);
  return job.candidates.front() == algorithm && FirstCandidateKnown(job);
}

Plan PlanNext(const std::deque<Job*>& pending, const Staff& staff) {
  Job& front = *pending.front();
  OrderJob(front);
  if (std::optional<Algorithm> lanes = LaneAlgorithm(pending, staff)) return {Plan::Kind::kLanes, 0, 0, *lanes};
  // A few files at once where many wait; few at a time where few wait, so
  // that the workers stay evenly loaded. One alone while its algorithm is
  // a guess: what it teaches orders the lines after it.
  const std::size_t workers = std::max<std::size_t>(staff.workers, 1);
  std::size_t count = std::clamp<std::size_t>(pending.size() / (2 * workers), 1, kMaxBatch);
  if (!FirstCandidateKnown(front)) {
    count = 1;
  } else if (front.turns != nullptr) {
    count = DiskRun(pending);
  } else if (!FirstReadAmongOthers(front)) {
    count = 1;
  }
  // A race against BLAKE3 borrows them with other files waiting too: its
  // threads give them back as soon as they are done, long before the
  // file's own read is.
  const bool borrows = (pending.size() == 1 && LendingPays(front)) || RacesBlake3(front);
  std::size_t lent = 0;
  if (borrows && staff.workers > staff.busy + 1 && front.turns == nullptr) lent = staff.workers - staff.busy - 1;
  return {Plan::Kind::kBatch, count, lent, {}};
}

// The largest BLAKE3 file the lanes keep. Measured on 2 and 15 CPUs over
// lists of files of one size (CPU time, lanes against the single stream):
// 16 KiB 47 against 59 ms, 32 KiB 71 against 84, 64 KiB alike on 2 CPUs
// and 53 against 72 on 15; 1 MiB 51 against 44, where the single stream
// wins.
constexpr std::uint64_t kBlake3LaneMost = 64 * 1024;

bool StaysInLanes(Algorithm algorithm, std::uint64_t size) {
  return algorithm != Algorithm::kBlake3 || size <= kBlake3LaneMost;
}

bool LeaveLanes(std::span<const LaneLoad> loads, std::size_t width, double gain) {
  if (gain <= 0) return true;
  double again = 0;
  std::uint64_t most_left = 0;
  for (const LaneLoad& load : loads) {
    if (load.size == 0 || load.read > load.size) return false;
    again += static_cast<double>(load.size);
    most_left = std::max(most_left, load.size - load.read);
  }
  return again < static_cast<double>(most_left) * static_cast<double>(width) / gain;
}

bool LendingPays(const Job& job) {
  const std::span<const Algorithm> next = NextReadOf(job);
  if (next.size() != 1) return next.size() > 1;
  return !(HasShaExtensions() && FastWithShaExtensions(next.front()));
}

void SortForDisks(std::span<Job*> jobs) {
  std::vector<std::size_t> slots;
  std::vector<Job*> disk_jobs;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i]->turns == nullptr) continue;
    slots.push_back(i);
    disk_jobs.push_back(jobs[i]);
  }
  std::stable_sort(disk_jobs.begin(), disk_jobs.end(), [](const Job* a, const Job* b) {
    return TurnDevice(*a) != TurnDevice(*b) ? TurnDevice(*a) < TurnDevice(*b) : a->place < b->place;
  });
  for (std::size_t i = 0; i < slots.size(); ++i) {
    jobs[slots[i]] = disk_jobs[i];
    disk_jobs[i]->turn = disk_jobs[i]->turns->Ticket(TurnDevice(*disk_jobs[i]));
  }
}
