// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/worker_pool.h"

#include <algorithm>
#include <new>

#include "check/lane_jobs.h"
#include "check/threads.h"
#include "check/verify_file.h"

WorkerPool::WorkerPool(std::size_t count, std::size_t files_each) : files_each_(files_each) {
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
  auto done = [&job] { return job.done.load(); };
  awaited_.store(&job);
  const bool finished = timeout ? job_done_.wait_for(lock, *timeout, done) : (job_done_.wait(lock, done), true);
  awaited_.store(nullptr);
  return finished;
}

std::size_t WorkerPool::TakeBatch(Batch& batch) {
  // A worker takes a few files at once where many wait, so that a list of
  // small files costs a hand-off per batch rather than per file; few at a
  // time where few wait, so that the workers stay evenly loaded.
  // One alone while its algorithm is a guess: what it teaches orders the
  // lines after it.
  std::size_t count = std::clamp<std::size_t>(pending_.size() / (2 * workers_.size()), 1, kMaxBatch);
  OrderJob(*pending_.front());
  if (!FirstCandidateKnown(*pending_.front())) count = 1;
  batch.count = count;
  std::copy_n(pending_.begin(), count, batch.jobs.begin());
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  // Nothing else waits: the idle workers' share goes to this file's
  // reading and digests.
  const std::size_t lent = pending_.empty() ? workers_.size() - busy_ - 1 : 0;
  busy_ += 1 + lent;
  return lent;
}

std::optional<Algorithm> WorkerPool::LaneAlgorithm() {
  Job& front = *pending_.front();
  OrderJob(front);
  // Lanes full of a guess that proves wrong would read every file twice:
  // the first lines of an ambiguous length go one at a time, until one of
  // them has shown which algorithm the list uses.
  if (!FirstCandidateKnown(front)) return std::nullopt;
  const Algorithm algorithm = front.candidates.front();
  const std::size_t worthwhile = LaneWorthwhile(algorithm);
  const std::size_t lanes = std::min(LanesFor(algorithm), files_each_);
  if (worthwhile == 0 || lanes < worthwhile || pending_.size() < worthwhile) return std::nullopt;
  for (std::size_t i = 1; i < worthwhile; ++i) {
    OrderJob(*pending_[i]);
    if (pending_[i]->candidates.front() != algorithm) return std::nullopt;
  }
  return algorithm;
}

Job* WorkerPool::TakeForLanes(Algorithm algorithm) {
  std::lock_guard lock(mutex_);
  if (closing_ || pending_.empty()) return nullptr;
  Job* job = pending_.front();
  OrderJob(*job);
  if (job->candidates.front() != algorithm) return nullptr;
  pending_.pop_front();
  return job;
}

bool WorkerPool::GiveBack(Job& job) {
  std::lock_guard lock(mutex_);
  try {
    pending_.push_front(&job);
  } catch (...) {
    return false;
  }
  return true;
}

void WorkerPool::Finished(Job& job) {
  // No lock for a job nobody waits on, which is most of them. Both sides
  // store, then load the other's store, sequentially consistent: either
  // the writer sees the job done and does not sleep, or this sees the
  // writer waiting and wakes it, under the lock it sleeps with.
  job.done.store(true);
  if (awaited_.load() != &job) return;
  { std::lock_guard lock(mutex_); }
  job_done_.notify_all();
}

void WorkerPool::Serve(std::span<char> block) {
  // A fixed array: a worker thread allocates nothing of its own, so that
  // running out of memory can never end it by an exception. The feed's
  // functions hold no more than a pointer each, and std::function keeps
  // such small callables in place.
  Batch batch;
  const LaneFeed feed = {[this](Algorithm a) { return TakeForLanes(a); }, [this](Job& j) { return GiveBack(j); },
                         [this](Job& j) { Finished(j); }};
  for (;;) {
    std::size_t lent;
    std::optional<Algorithm> lanes;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || (!pending_.empty() && busy_ < workers_.size()); });
      if (closing_) return;
      lanes = LaneAlgorithm();
      if (lanes) {
        ++busy_;
      } else {
        lent = TakeBatch(batch);
      }
    }
    if (lanes) {
      // Many files of one algorithm wait: this worker takes them into its
      // lanes, one after another, for as long as they come.
      const bool ran = RunJobsInLanes(*lanes, files_each_, feed, block);
      std::lock_guard lock(mutex_);
      --busy_;
      // The lanes could not start: one file at a time, as without them.
      if (ran || pending_.empty()) continue;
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
      const Job* awaited = awaited_.load();
      wake_writer = awaited != nullptr && awaited->done.load(std::memory_order_acquire);
    }
    if (wake_writer) job_done_.notify_all();
    if (lent > 0) work_ready_.notify_all();
  }
}
