// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verify_list.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "check/job.h"
#include "check/lane_jobs.h"
#include "check/list_line.h"
#include "check/list_reader.h"
#include "check/progress.h"
#include "check/verdicts.h"
#include "check/verify_file.h"
#include "check/worker_pool.h"

namespace {

// Lines read ahead of the one whose result is written next, per worker:
// enough to keep every worker's lanes full behind a large file and behind
// the lines the writer waits for together, few enough that memory stays
// small whatever the list's length (a few hundred jobs).
constexpr std::size_t kWindowPerWorker = 4 * kMaxLaneFiles;

// Lines whose results the writer waits for together: measured on 20 000
// files of 4 KiB, a sixth fewer context switches than a wait for each
// head, and SHA-1 2.7 rather than 2.3 times as fast as sha1sum -c.
constexpr std::size_t kWriteTogether = 32;

// How often a progress line is redrawn while the head of the list waits.
constexpr std::chrono::milliseconds kProgressEvery{250};

// The cores this process may run on.
std::size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

// The workers for `cores`, and how many files each may hold open at once.
struct Staffing {
  std::size_t workers;  // 0: one file at a time, on the calling thread
  std::size_t files_each;
};

// Each worker holds a file open, and in its lanes many: ask for as many
// descriptors as they could use now, then give them back, and share out
// what there was. With one spare, the run goes one file at a time. `jobs`
// (-j), where not 0, bounds the files open at once over all workers.
Staffing StaffFor(std::size_t cores, std::size_t jobs) {
  if (jobs != 0) cores = std::min(cores, jobs);
  if (cores <= 1) return {0, 1};
  std::vector<int> probes;
  for (std::size_t i = 0; i < cores * kMaxLaneFiles; ++i) {
    const int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    probes.push_back(fd);
  }
  for (int fd : probes) close(fd);
  const std::size_t workers = std::min(cores, probes.size());
  if (workers <= 1) return {0, 1};
  return {workers, std::min(probes.size(), jobs == 0 ? probes.size() : jobs) / workers};
}

bool NamesStandardInput(const Job& job) { return job.entry && job.entry->path == kStandardInputName; }

// One list on its way through: the lines read ahead, the workers, and what
// has been written.
class ListRun {
 public:
  ListRun(const ListSource& list, const CheckSettings& settings, std::size_t cores, Staffing staff)
      : list_(list),
        settings_(settings),
        writer_(list.name, settings, progress_),
        pool_(staff.workers, staff.files_each),
        capacity_(kWindowPerWorker * std::max<std::size_t>(pool_.size(), 1)),
        spare_threads_alone_(cores - 1),
        reader_(list.fd) {
    hints_.named = AlgorithmsNamedBy(list.name);
  }
  ListRun(const ListRun&) = delete;
  ListRun& operator=(const ListRun&) = delete;
  // The workers hold pointers into the window: they stop before it goes.
  ~ListRun() { pool_.Shutdown(); }

  RunStatus Run() {
    for (;;) {
      ReadAhead();
      WriteFinished();
      if (window_.empty()) {
        if (at_end_) break;
        continue;
      }
      AdvanceHead();
    }
    pool_.Shutdown();
    writer_.Flush();
    progress_.Erase();
    RunStatus status = writer_.status();
    if (read_failure_) {
      Report(status, kCheckProgram, *read_failure_);
      return status;
    }
    WriteSummary(list_.name, settings_, writer_.counts(), status);
    return status;
  }

 private:
  // A job for the next line of the list: malformed, done at once, or ready
  // for a worker.
  void Classify(Job& job, std::string_view text, bool overlong) {
    if (overlong) return;
    job.entry = ParseListLine(text);
    if (!job.entry) return;
    job.candidates = Candidates(*job.entry, settings_.forced);
    job.hints = &hints_;
    if (job.candidates.empty()) job.entry.reset();
    if (NamesStandardInput(job) && list_.is_standard_input) {
      job.outcome.emplace(Failure{"standard input is the list itself, not a file of it", std::nullopt});
    }
  }

  // Reads lines until the window is full or the list ends, and hands the
  // well-formed ones to the workers together. A line naming standard input
  // is kept for this thread, to be read in list order.
  void ReadAhead() {
    fresh_.clear();
    ReadLines();
    pool_.Submit(fresh_);
  }

  void ReadLines() {
    while (!at_end_ && window_.size() < capacity_) {
      Result<bool> got = reader_.Next(line_);
      if (!got || !*got) {
        if (!got) read_failure_ = About(got.failure(), list_.name);
        at_end_ = true;
        return;
      }
      ++line_number_;
      // Comments and blank lines are no lines at all, as for coreutils.
      if (!line_.overlong && IsCommentOrBlank(line_.text)) continue;
      Job& job = window_.emplace_back();
      job.line_number = line_number_;
      Classify(job, line_.text, line_.overlong);
      if (!job.entry || job.outcome) {
        job.done.store(true, std::memory_order_relaxed);
      } else if (pool_.size() > 0 && !NamesStandardInput(job)) {
        fresh_.push_back(&job);
      }
    }
  }

  // Writes the results at the front of the window that are done, in order.
  void WriteFinished() {
    while (!window_.empty() && window_.front().done.load(std::memory_order_acquire)) {
      writer_.Write(window_.front());
      written_bytes_ += window_.front().progress.done.load(std::memory_order_relaxed);
      window_.pop_front();
    }
  }

  // Gets the head of the window on: digests its file here when no worker
  // has it, else waits for it, redrawing the progress line meanwhile.
  void AdvanceHead() {
    Job& head = window_.front();
    // What is written so far shows before this thread reads or waits.
    writer_.Flush();
    if (pool_.size() == 0 || NamesStandardInput(head)) {
      if (!own_block_) own_block_ = std::make_unique<char[]>(kVerifyBlockSize);
      head.progress.after_block = [this, &head] { ShowProgress(head); };
      RunJob(head, {own_block_.get(), kVerifyBlockSize}, pool_.size() == 0 ? spare_threads_alone_ : 0);
      head.done.store(true, std::memory_order_relaxed);
      return;
    }
    pool_.WaitFor(WaitTarget(), progress_.enabled() ? std::optional(kProgressEvery) : std::nullopt);
    if (!head.done.load(std::memory_order_acquire)) ShowProgress(head);
  }

  // The job to wait for: not the head alone but a few lines further, so
  // that the results of small files are written many at a time rather
  // than each after a wake-up of its own; never past a line naming
  // standard input, which this thread itself reads when it comes to it.
  const Job& WaitTarget() const {
    const Job* target = &window_.front();
    for (std::size_t i = 1; i < std::min(window_.size(), kWriteTogether); ++i) {
      const Job& job = window_[i];
      if (NamesStandardInput(job) && !job.done.load(std::memory_order_acquire)) break;
      target = &job;
    }
    return *target;
  }

  // The file the output waits for, and the rate of the whole list.
  void ShowProgress(const Job& head) {
    writer_.Flush();
    std::uint64_t read = written_bytes_;
    for (const Job& job : window_) read += job.progress.done.load(std::memory_order_relaxed);
    progress_.Show(head.entry->path, head.progress.done.load(std::memory_order_relaxed),
                   head.progress.size.load(std::memory_order_relaxed), read);
  }

  const ListSource& list_;
  const CheckSettings& settings_;
  ListHints hints_;
  ProgressLine progress_;
  ResultWriter writer_;
  std::deque<Job> window_;
  std::vector<Job*> fresh_;  // jobs read ahead, not yet handed to the pool
  WorkerPool pool_;
  std::size_t capacity_;
  std::unique_ptr<char[]> own_block_;
  // Read one at a time for want of descriptors, a file may still spread
  // over cores: its threads share its one descriptor.
  std::size_t spare_threads_alone_;
  ListReader reader_;
  ListLine line_;
  std::size_t line_number_ = 0;
  std::uint64_t written_bytes_ = 0;
  bool at_end_ = false;
  std::optional<Failure> read_failure_;
};

}  // namespace

RunStatus VerifyList(const ListSource& list, const CheckSettings& settings) {
  const std::size_t cores = UsableCores();
  return ListRun(list, settings, cores, StaffFor(cores, settings.jobs)).Run();
}
