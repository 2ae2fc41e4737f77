// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/run_plan.h"

#include <fcntl.h>

#include <algorithm>

#include "check/lane_jobs.h"
#include "check/verify_file.h"

namespace {

// The largest file whose reading is started ahead of its turn: a batch's
// worth of them stays within a few MiB of the page cache.
constexpr std::uint64_t kReadAheadMost = 1 << 20;

// Opens the files of a spinning disk's batch, once its turn has come, and
// starts the reading of the small ones, all in the order of their turns:
// the device gets them as one run of requests in the order it holds the
// files. A spinning disk sweeps across them as it would one file; a disk
// that only calls itself rotational, as many virtual machines' do, serves
// them side by side instead of waiting for each file in turn. At most
// `most` files are held open. A file that cannot be opened here is left
// to its own read, which says why.
void StartReading(std::span<Job* const> jobs, std::size_t most) noexcept {
  try {
    for (Job* job : jobs.first(std::min(jobs.size(), most))) {
      if (job->file.fd >= 0) continue;
      Result<ListedFile> file = OpenListed(job->entry->path, job->look);
      if (!file) continue;
      HoldFile(*job, *file);
      if (file->size <= kReadAheadMost) posix_fadvise(file->fd, 0, 0, POSIX_FADV_WILLNEED);
    }
  } catch (...) {
    // Want of memory: the files not yet opened open in their turns.
  }
}

// One read of each job; a job to be read again goes back to the queue,
// where the schedule may give it idle workers' shares for its other
// candidates. A spinning disk's file is read again at once instead: every
// read of it in one turn at its device. Shares lent to a race come back
// once its threads are done (the lambda holds one pointer: kept in place).
void RunBatch(WorkerPool& pool, WorkerPool::Taken& taken, std::span<char> block) {
  const std::span<Job* const> jobs = std::span(taken.jobs).first(taken.plan.count);
  struct Lent {
    WorkerPool* pool;
    WorkerPool::Taken* taken;
  } lent{&pool, &taken};
  const std::function<void()> give_back = [l = &lent] { l->pool->GiveBack(*l->taken); };
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    Job* job = jobs[i];
    const DeviceTurn turn(job->turns, TurnDevice(*job), job->turn);
    // A batch holds a spinning disk's files only, of one disk (PlanNext).
    if (turn.held() && i == 0 && jobs.size() > 1) StartReading(jobs, pool.files_each());
    ReadJob(*job, block, taken.plan.lent, give_back);
    if (ReadsAgain(*job) && !turn.held() && pool.Return(*job)) continue;
    if (ReadsAgain(*job)) RunJob(*job, block, taken.plan.lent, give_back);
    pool.Finished(*job);
  }
}

}  // namespace

void RunPlan(WorkerPool& pool, WorkerPool::Taken& taken, std::span<char> block) noexcept {
  if (taken.plan.kind == Plan::Kind::kLanes) {
    // The feed's functions hold no more than a pointer each, and
    // std::function keeps such small callables in place: nothing here
    // allocates.
    const LaneFeed feed = {[&pool](Algorithm a) { return pool.TakeIf([a](Job& job) { return JoinsLanes(job, a); }); },
                           [&pool](Job& job) { return pool.Return(job); }, [&pool](Job& job) { pool.Finished(job); }};
    if (RunJobsInLanes(taken.plan.algorithm, pool.files_each(), feed, block)) return;
    // The lanes could not start: one file at a time, as without them.
    Job* job = pool.TakeIf([](Job&) { return true; });
    if (job == nullptr) return;
    taken.jobs[0] = job;
    taken.plan.count = 1;
  }
  RunBatch(pool, taken, block);
}
