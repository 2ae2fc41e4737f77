// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A few threads, a queue of waiting jobs and the wake-ups between them and
// the writer of the results: mechanism only. What a free worker takes and
// how is its planner's choice (check/schedule.h); what it then does, its
// runner's (check/run_plan.h).
//
// Threads at once: never more than the pool has workers, which is at most
// the number of cores. A plan that lends idle workers' shares to its job
// counts them as busy, so they take nothing while they are lent.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "check/job.h"
#include "check/schedule.h"

class WorkerPool {
 public:
  // What a worker took: its plan and, for a batch, the jobs.
  struct Taken {
    Plan plan;
    std::array<Job*, std::max(kMaxBatch, kMaxDiskBatch)> jobs{};
  };
  using Planner = std::function<Plan(const std::deque<Job*>& pending, const Staff& staff)>;
  // Carries out what a worker took: every job it holds, or takes, ends in
  // Finished or back in the queue through Return. It must not throw.
  using Runner = std::function<void(WorkerPool& pool, Taken& taken, std::span<char> block)>;

  // Starts up to `count` workers, each of which may hold `files_each`
  // files open at once; fewer when threads or memory run short.
  WorkerPool(std::size_t count, std::size_t files_each, Planner planner, Runner runner);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Shuts down, if not yet done.
  ~WorkerPool();

  std::size_t size() const { return workers_.size(); }
  std::size_t files_each() const { return files_each_; }

  // Queues `jobs`, in order, for the workers. Each job must stay where it
  // is until it is done or the pool is shut down.
  void Submit(std::span<Job* const> jobs);

  // Waits until `job` is done, or `timeout` has passed; true when it is done.
  bool WaitFor(const Job& job, std::optional<std::chrono::milliseconds> timeout);

  // Drops the jobs not yet started, lets the workers finish the ones they
  // hold and joins them. No worker touches a job after this returns.
  void Shutdown();

  // ---- For runners ----
  // Takes the queue's front job out when `fits` says so; else nullptr.
  Job* TakeIf(const std::function<bool(Job&)>& fits);
  // Puts a job back at the front of the queue, for a free worker; false
  // when it cannot be put back (no memory, or shutting down).
  bool Return(Job& job);
  // Hands a settled job to the writer.
  void Finished(Job& job);
  // Gives back, before its plan ends, the workers' shares lent to it:
  // they may take other jobs at once. Called by the worker that holds
  // `taken` only.
  void GiveBack(Taken& taken);

 private:
  struct Worker {
    WorkerPool* pool;
    std::unique_ptr<char[]> block;
    pthread_t thread{};
    void operator()() { pool->Serve({block.get(), kVerifyBlockSize}); }
  };

  void Serve(std::span<char> block);
  // The plan for a free worker, and its jobs moved out of the queue, with
  // the workers' shares it needs counted busy; under the lock.
  Taken Take();

  Planner planner_;
  Runner runner_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<Job*> pending_;
  std::size_t busy_ = 0;                      // workers running a plan, and shares lent
  std::size_t in_lanes_ = 0;                  // workers running lanes
  std::atomic<const Job*> awaited_{nullptr};  // the job the writer waits for, if any
  bool closing_ = false;
  bool joined_ = false;
  std::vector<Worker> workers_;
  std::size_t files_each_;
};
