// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/worker_pool.h"

#include <algorithm>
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

void WorkerPool::Submit(std::span<Job* const> jobs) {
  if (jobs.empty()) return;
  {
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), jobs.begin(), jobs.end());
  }
  // One hand-off for all of them: a worker woken per line would cost a
  // system call per small file.
  work_ready_.notify_all();
}

bool WorkerPool::WaitFor(const Job& job, std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(mutex_);
  auto done = [&job] { return job.done.load(std::memory_order_acquire); };
  awaited_ = &job;
  const bool finished = timeout ? job_done_.wait_for(lock, *timeout, done) : (job_done_.wait(lock, done), true);
  awaited_ = nullptr;
  return finished;
}

std::size_t WorkerPool::TakeBatch(Batch& batch) {
  // A worker takes a few files at once where many wait, so that a list of
  // small files costs a hand-off per batch rather than per file; few at a
  // time where few wait, so that the workers stay evenly loaded.
  const std::size_t count = std::clamp<std::size_t>(pending_.size() / (2 * workers_.size()), 1, kMaxBatch);
  batch.count = count;
  std::copy_n(pending_.begin(), count, batch.jobs.begin());
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  // Nothing else waits: the idle workers' share goes to this file's
  // reading and digests.
  const std::size_t lent = pending_.empty() ? workers_.size() - busy_ - 1 : 0;
  busy_ += 1 + lent;
  return lent;
}

void WorkerPool::Serve(std::span<char> block) {
  // A fixed array: a worker thread allocates nothing of its own, so that
  // running out of memory can never end it by an exception.
  Batch batch;
  for (;;) {
    std::size_t lent;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || (!pending_.empty() && busy_ < workers_.size()); });
      if (closing_) return;
      lent = TakeBatch(batch);
    }
    for (Job* job : std::span(batch.jobs).first(batch.count)) {
      RunJob(*job, block, lent);
      job->done.store(true, std::memory_order_release);
    }
    bool wake_writer;
    {
      std::lock_guard lock(mutex_);
      busy_ -= 1 + lent;
      // Only the writer waits on a job, and only on the one it needs next:
      // it is woken once per batch at most, not once per file. Its wait
      // checks the job under this lock, so a job done above is never missed.
      wake_writer = awaited_ != nullptr && awaited_->done.load(std::memory_order_acquire);
    }
    if (wake_writer) job_done_.notify_all();
    if (lent > 0) work_ready_.notify_all();
  }
}
