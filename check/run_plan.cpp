// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/run_plan.h"

#include "check/lane_jobs.h"
#include "check/verify_file.h"

namespace {

// One read of each job; a job to be read again goes back to the queue,
// where the schedule may give it idle workers' shares for its other
// candidates. A spinning disk's file is read again at once instead: every
// read of it in one turn at its device.
void RunBatch(WorkerPool& pool, std::span<Job* const> jobs, std::span<char> block, std::size_t lent) {
  for (Job* job : jobs) {
    const DeviceTurn turn(job->turns, TurnDevice(*job), job->turn);
    ReadJob(*job, block, lent);
    if (ReadsAgain(*job) && !turn.held() && pool.Return(*job)) continue;
    if (ReadsAgain(*job)) RunJob(*job, block, lent);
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
  RunBatch(pool, std::span(taken.jobs).first(taken.plan.count), block, taken.plan.lent);
}
