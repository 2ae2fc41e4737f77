// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/worker_pool.h"

#include <new>

#include "check/threads.h"
#include "check/verify_file.h"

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

WorkerPool::~WorkerPool() { Shutdown(); }

void WorkerPool::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (joined_) return;
    closing_ = true;
    pending_.clear();
  }
  work_ready_.notify_all();
  for (Worker& worker : workers_) pthread_join(worker.thread, nullptr);
  std::lock_guard lock(mutex_);
  joined_ = true;
}

void WorkerPool::Submit(Job& job) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(&job);
  }
  work_ready_.notify_one();
}

bool WorkerPool::WaitFor(const Job& job, std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(mutex_);
  auto done = [&job] { return job.done.load(std::memory_order_acquire); };
  if (!timeout) {
    job_done_.wait(lock, done);
    return true;
  }
  return job_done_.wait_for(lock, *timeout, done);
}

void WorkerPool::Serve(std::span<char> block) {
  for (;;) {
    Job* job;
    std::size_t lent;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || (!pending_.empty() && busy_ < workers_.size()); });
      if (closing_) return;
      job = pending_.front();
      pending_.pop_front();
      // Nothing else waits: the idle workers' share goes to this file's
      // reading and digests.
      lent = pending_.empty() ? workers_.size() - busy_ - 1 : 0;
      busy_ += 1 + lent;
    }
    RunJob(*job, block, lent);
    {
      std::lock_guard lock(mutex_);
      job->done.store(true, std::memory_order_release);
      busy_ -= 1 + lent;
    }
    job_done_.notify_all();
    if (lent > 0) work_ready_.notify_all();
  }
}
