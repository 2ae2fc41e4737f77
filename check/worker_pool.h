// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A few threads that digest the files of a list's jobs, one job each at a
// time, and let the writer of the results wait for the job it needs next.
//
// Threads at once: never more than the pool has workers, which is at most
// the number of cores. A job alone, with workers idle and nothing waiting,
// may borrow the idle workers' share for its reading and digest threads
// (a shared read); while they are lent, those workers take no job.
#pragma once

#include <pthread.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "check/job.h"

class WorkerPool {
 public:
  // Starts up to `count` workers, each of which may hold `files_each`
  // files open at once; fewer when threads or memory run short.
  WorkerPool(std::size_t count, std::size_t files_each);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Shuts down, if not yet done.
  ~WorkerPool();

  std::size_t size() const { return workers_.size(); }

  // Hands `jobs` to the free workers, in order. Each job must stay where
  // it is until it is done or the pool is shut down.
  void Submit(std::span<Job* const> jobs);

  // Waits until `job` is done, or `timeout` has passed; true when it is done.
  bool WaitFor(const Job& job, std::optional<std::chrono::milliseconds> timeout);

  // Drops the jobs not yet started, lets the workers finish the ones they
  // hold and joins them. No worker touches a job after this returns.
  void Shutdown();

 private:
  struct Worker {
    WorkerPool* pool;
    std::unique_ptr<char[]> block;
    pthread_t thread{};
    void operator()() { pool->Serve({block.get(), kVerifyBlockSize}); }
  };

  void Serve(std::span<char> block);
  static constexpr std::size_t kMaxBatch = 8;
  struct Batch {
    std::array<Job*, kMaxBatch> jobs{};
    std::size_t count = 0;
  };

  // Moves the next jobs into `batch`, under the lock; the workers' share
  // lent to them.
  std::size_t TakeBatch(Batch& batch);

  // The algorithm whose lanes the waiting jobs fill, if enough of them
  // share one; under the lock.
  std::optional<Algorithm> LaneAlgorithm();
  // The lanes' side of the queue (see LaneFeed).
  Job* TakeForLanes(Algorithm algorithm);
  bool GiveBack(Job& job);
  void Finished(Job& job);

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<Job*> pending_;
  std::size_t busy_ = 0;                      // workers running a job, and workers' shares lent to one
  std::atomic<const Job*> awaited_{nullptr};  // the job the writer waits for, if any
  bool closing_ = false;
  bool joined_ = false;
  std::vector<Worker> workers_;
  std::size_t files_each_;
};
