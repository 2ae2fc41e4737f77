// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A few threads that digest the files of a list's jobs, one job each at a
// time, and tell the reader of the list when one is done.
#pragma once

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "check/job.h"

// The jobs waiting for a worker, and the workers themselves.
class WorkerPool {
 public:
  // Starts up to `count` workers; fewer when threads or memory run short.
  explicit WorkerPool(std::size_t count);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  // Stops the workers once their current jobs are done.
  ~WorkerPool();

  std::size_t size() const { return workers_.size(); }

  // Hands `job`, which must outlive the pool, to the next free worker.
  void Submit(Job& job);

  // Waits until some job is done, or `timeout` has passed.
  void WaitForAny(std::chrono::milliseconds timeout);

 private:
  struct Worker {
    WorkerPool* pool;
    std::unique_ptr<char[]> block;
    pthread_t thread{};
    void operator()() { pool->Serve({block.get(), kVerifyBlockSize}); }
  };

  void Serve(std::span<char> block);

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<Job*> pending_;
  std::size_t finished_ = 0;
  std::size_t busy_ = 0;
  bool closing_ = false;
  std::vector<Worker> workers_;
};
