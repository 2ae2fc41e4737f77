// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/worker_pool.h"

#include <algorithm>
#include <new>

#include "check/threads.h"

WorkerPool::WorkerPool(std::size_t count, std::size_t files_each, Planner planner, Runner runner)
    : planner_(std::move(planner)), runner_(std::move(runner)), files_each_(files_each) {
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
  auto done = [&job] { return IsDone(job); };
  awaited_.store(&job);
  const bool finished = timeout ? job_done_.wait_for(lock, *timeout, done) : (job_done_.wait(lock, done), true);
  awaited_.store(nullptr);
  return finished;
}

Job* WorkerPool::TakeIf(const std::function<bool(Job&)>& fits) {
  std::lock_guard lock(mutex_);
  if (closing_ || pending_.empty() || !fits(*pending_.front())) return nullptr;
  Job* job = pending_.front();
  pending_.pop_front();
  return job;
}

bool WorkerPool::Return(Job& job) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
    try {
      pending_.push_front(&job);
    } catch (...) {
      return false;
    }
  }
  work_ready_.notify_one();
  return true;
}

void WorkerPool::Finished(Job& job) {
  // No lock for a job nobody waits on, which is most of them. Both sides
  // store, then load the other's store, sequentially consistent: either
  // the writer sees the job done and does not sleep, or this sees the
  // writer waiting and wakes it, under the lock it sleeps with.
  MarkDone(job);
  if (awaited_.load() != &job) return;
  { std::lock_guard lock(mutex_); }
  job_done_.notify_all();
}

void WorkerPool::GiveBack(Taken& taken) {
  {
    std::lock_guard lock(mutex_);
    if (taken.plan.lent == 0) return;
    busy_ -= taken.plan.lent;
    taken.plan.lent = 0;
  }
  work_ready_.notify_all();
}

WorkerPool::Taken WorkerPool::Take() {
  Taken taken;
  taken.plan = planner_(pending_, Staff{workers_.size(), busy_, files_each_, in_lanes_});
  if (taken.plan.kind == Plan::Kind::kLanes) ++in_lanes_;
  if (taken.plan.kind == Plan::Kind::kBatch) {
    taken.plan.count = std::min({taken.plan.count, pending_.size(), taken.jobs.size()});
    std::copy_n(pending_.begin(), taken.plan.count, taken.jobs.begin());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken.plan.count));
  }
  busy_ += 1 + taken.plan.lent;
  return taken;
}

void WorkerPool::Serve(std::span<char> block) {
  for (;;) {
    Taken taken;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || (!pending_.empty() && busy_ < workers_.size()); });
      if (closing_) return;
      taken = Take();
    }
    runner_(*this, taken, block);
    const std::size_t freed = 1 + taken.plan.lent;
    {
      std::lock_guard lock(mutex_);
      busy_ -= freed;
      if (taken.plan.kind == Plan::Kind::kLanes) --in_lanes_;
    }
    // Shares given back, or jobs returned meanwhile: as many other workers
    // as this frees may now take what waits.
    if (freed > 1) {
      work_ready_.notify_all();
    } else {
      work_ready_.notify_one();
    }
  }
}
