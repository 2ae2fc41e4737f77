// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/worker_pool.h"

#include <new>

#include "check/threads.h"

WorkerPool::WorkerPool(std::size_t count) {
  // Reserved: a worker's address, which its thread holds, must not move.
  workers_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Worker& worker =
        workers_.emplace_back(Worker{this, std::unique_ptr<char[]>(new (std::nothrow) char[kVerifyBlockSize])});
    if (!worker.block || !StartThread(worker.thread, worker)) {
      workers_.pop_back();
      break;
    }
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  work_ready_.notify_all();
  for (Worker& worker : workers_) pthread_join(worker.thread, nullptr);
}

void WorkerPool::Submit(Job& job) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(&job);
  }
  work_ready_.notify_one();
}

void WorkerPool::WaitForAny(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  job_done_.wait_for(lock, timeout, [this] { return finished_ > 0; });
  finished_ = 0;
}

void WorkerPool::Serve(std::span<char> block) {
  for (;;) {
    Job* job;
    bool share;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !pending_.empty(); });
      if (closing_) return;
      job = pending_.front();
      pending_.pop_front();
      // Nothing else waits and another worker idles: this file may spread
      // its read and digests over the idle cores.
      ++busy_;
      share = pending_.empty() && busy_ < workers_.size();
    }
    RunJob(*job, block, share);
    {
      std::lock_guard lock(mutex_);
      job->done.store(true, std::memory_order_release);
      ++finished_;
      --busy_;
    }
    job_done_.notify_one();
  }
}
