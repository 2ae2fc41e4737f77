// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verify_list.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/quote.h"
#include "base/result.h"
#include "check/list_line.h"
#include "check/list_reader.h"
#include "check/progress.h"
#include "check/threads.h"
#include "check/verify_file.h"

namespace {

constexpr std::string_view kProgram = "ninesum-check";

// Lines read ahead of the one whose result is written next, per worker:
// enough to keep every worker busy behind a large file, few enough that
// memory stays small whatever the list's length.
constexpr std::size_t kWindowPerWorker = 16;

// One line of the list on its way to its result.
struct Job {
  std::size_t line_number = 0;
  std::optional<ListEntry> entry;  // nullopt: the line is malformed
  CandidateList algorithms;
  FileProgress progress;
  std::optional<Result<Verdict>> outcome;  // set once the file is digested
  std::atomic<bool> done{false};
};

struct ListCounts {
  std::size_t well_formed = 0;
  std::size_t malformed = 0;
  std::size_t unreadable = 0;
  std::size_t mismatched = 0;
  std::size_t matched = 0;
};

// Digests one job's file. Nothing may leave a worker thread by exception:
// want of memory is that file's failure.
void RunJob(Job& job, std::span<char> block, bool share) {
  try {
    job.outcome = VerifyFile(job.entry->path, {job.algorithms.begin(), job.algorithms.end()}, job.entry->hex, block,
                             job.progress, share);
  } catch (const std::bad_alloc&) {
    job.outcome.emplace(ErrnoFailure(ENOMEM, job.entry->path));
  }
}

// The jobs waiting for a worker, and the workers themselves.
class WorkerPool {
 public:
  // Starts up to `count` workers; fewer when threads or memory run short.
  explicit WorkerPool(std::size_t count) {
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      // Reserved above: a worker's address, which its thread holds, stays.
      Worker& worker = workers_.emplace_back(Worker{this, std::unique_ptr<char[]>(new (std::nothrow) char[kVerifyBlockSize])});
      if (!worker.block || !StartThread(worker.thread, worker)) {
        workers_.pop_back();
        break;
      }
    }
  }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;
  ~WorkerPool() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
    }
    work_ready_.notify_all();
    for (Worker& worker : workers_) pthread_join(worker.thread, nullptr);
  }

  std::size_t size() const { return workers_.size(); }

  void Submit(Job& job) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(&job);
    }
    work_ready_.notify_one();
  }

  // Waits until some job is done, or `timeout` has passed.
  void WaitForAny(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    job_done_.wait_for(lock, timeout, [this] { return finished_ > 0; });
    finished_ = 0;
  }

 private:
  struct Worker {
    WorkerPool* pool;
    std::unique_ptr<char[]> block;
    pthread_t thread{};
    void operator()() { pool->Serve({block.get(), kVerifyBlockSize}); }
  };

  void Serve(std::span<char> block) {
    for (;;) {
      Job* job;
      bool share;
      {
        std::unique_lock lock(mutex_);
        work_ready_.wait(lock, [this] { return closing_ || !pending_.empty(); });
        if (closing_) return;
        job = pending_.front();
        pending_.pop_front();
        // Nothing else waits and another worker idles: this file may
        // spread its read and digests over the idle cores.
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

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<Job*> pending_;
  std::size_t finished_ = 0;
  std::size_t busy_ = 0;
  bool closing_ = false;
  std::vector<Worker> workers_;
};

// Writes what one line came to, in list order, and counts it.
class ResultWriter {
 public:
  ResultWriter(std::string_view list_name, const CheckSettings& settings, ProgressLine& progress)
      : list_name_(list_name), settings_(settings), progress_(progress) {}

  void Write(const Job& job) {
    progress_.Erase();
    if (!job.entry) {
      ++counts_.malformed;
      if (settings_.warn) {
        WriteDiagnostic(std::string(kProgram) + ": " + std::string(list_name_) + ": " +
                        std::to_string(job.line_number) + ": improperly formatted checksum line\n");
      }
      return;
    }
    ++counts_.well_formed;
    const Result<Verdict>& outcome = *job.outcome;
    if (outcome && *outcome == Verdict::kMissing && settings_.ignore_missing) return;
    if (!outcome || *outcome == Verdict::kMissing) {
      ++counts_.unreadable;
      Report(status_, kProgram, outcome ? ErrnoFailure(ENOENT, job.entry->path) : outcome.failure());
      Line(job.entry->path, "FAILED open or read");
      return;
    }
    if (*outcome == Verdict::kFailed) {
      ++counts_.mismatched;
      status_.failed = true;
      Line(job.entry->path, "FAILED");
      return;
    }
    ++counts_.matched;
    if (!settings_.quiet) Line(job.entry->path, "OK");
  }

  const ListCounts& counts() const { return counts_; }
  RunStatus& status() { return status_; }

 private:
  // "PATH: WORD", with the path escaped as coreutils escapes it.
  void Line(std::string_view path, std::string_view word) {
    if (settings_.status_only) return;
    const ResultName name = EscapeName(path);
    std::string line = name.escaped ? "\\" : "";
    line.append(name.text).append(": ").append(word).push_back('\n');
    WriteLine(status_, line);
  }

  std::string_view list_name_;
  const CheckSettings& settings_;
  ProgressLine& progress_;
  ListCounts counts_;
  RunStatus status_;
};

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The warnings coreutils gives at the end of a list, in its words.
void WriteSummary(std::string_view list_name, const CheckSettings& settings, const ListCounts& counts,
                  RunStatus& status) {
  if (counts.well_formed == 0) {
    Report(status, kProgram, Failure{"no properly formatted checksum lines found", std::string(list_name)});
    return;
  }
  const std::string prefix = std::string(kProgram) + ": WARNING: ";
  if (!settings.status_only) {
    if (counts.malformed > 0) {
      WriteDiagnostic(prefix + Plural(counts.malformed, "line is", "lines are") + " improperly formatted\n");
    }
    if (counts.unreadable > 0) {
      WriteDiagnostic(prefix + Plural(counts.unreadable, "listed file", "listed files") + " could not be read\n");
    }
    if (counts.mismatched > 0) {
      WriteDiagnostic(prefix + Plural(counts.mismatched, "computed checksum", "computed checksums") +
                      " did NOT match\n");
    }
    if (settings.ignore_missing && counts.matched == 0) {
      WriteDiagnostic(std::string(kProgram) + ": " + QuoteNameIfNeeded(list_name) + ": no file was verified\n");
    }
  }
  // As for coreutils, a list verifies only where some file matched.
  if (counts.matched == 0 || (settings.strict && counts.malformed > 0)) status.failed = true;
}

// A job for the next line of the list.
void Classify(Job& job, std::string_view text, bool overlong, const CheckSettings& settings) {
  if (overlong) return;
  job.entry = ParseListLine(text);
  if (!job.entry) return;
  job.algorithms = Candidates(*job.entry, settings.forced);
  if (job.algorithms.empty()) job.entry.reset();
}

std::uint64_t BytesRead(const std::deque<Job>& window) {
  std::uint64_t total = 0;
  for (const Job& job : window) total += job.progress.done.load(std::memory_order_relaxed);
  return total;
}

}  // namespace

std::size_t UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<std::size_t>(count) : 1;
}

std::size_t WorkersFor(std::size_t cores) {
  if (cores <= 1) return 0;
  // Each worker holds one file open; ask for that many descriptors now,
  // then give them back. With one spare, the run goes one file at a time.
  std::vector<int> probes;
  for (std::size_t i = 0; i < cores; ++i) {
    const int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) break;
    probes.push_back(fd);
  }
  for (int fd : probes) close(fd);
  return probes.size() > 1 ? probes.size() : 0;
}

RunStatus VerifyList(int fd, std::string_view list_name, const CheckSettings& settings, std::size_t workers) {
  ProgressLine progress;
  ResultWriter writer(list_name, settings, progress);
  // The jobs outlive the workers that hold pointers to them.
  std::deque<Job> window;
  WorkerPool pool(workers);
  const std::size_t capacity = kWindowPerWorker * (pool.size() > 0 ? pool.size() : 1);
  std::unique_ptr<char[]> own_block;
  if (pool.size() == 0) own_block.reset(new char[kVerifyBlockSize]);
  // Read one at a time for want of descriptors, a file may still spread
  // over cores: its threads share its one descriptor.
  const bool share_alone = UsableCores() > 1;

  ListReader reader(fd);
  ListLine line;
  std::size_t line_number = 0;
  std::uint64_t emitted_bytes = 0;
  bool at_end = false;
  std::optional<Failure> read_failure;
  for (;;) {
    while (!at_end && window.size() < capacity) {
      Result<bool> got = reader.Next(line);
      if (!got || !*got) {
        if (!got) read_failure = About(got.failure(), list_name);
        at_end = true;
        break;
      }
      // Comments and blank lines are no lines at all, as for coreutils.
      if (!line.overlong && IsCommentOrBlank(line.text)) {
        ++line_number;
        continue;
      }
      Job& job = window.emplace_back();
      job.line_number = ++line_number;
      Classify(job, line.text, line.overlong, settings);
      if (!job.entry) {
        job.done.store(true, std::memory_order_relaxed);
      } else if (pool.size() > 0) {
        pool.Submit(job);
      }
    }
    while (!window.empty() && window.front().done.load(std::memory_order_acquire)) {
      writer.Write(window.front());
      emitted_bytes += window.front().progress.done.load(std::memory_order_relaxed);
      window.pop_front();
    }
    if (window.empty()) {
      if (at_end) break;
      continue;
    }
    Job& head = window.front();
    if (pool.size() == 0) {
      head.progress.after_block = [&] {
        progress.Show(head.entry->path, head.progress.done.load(std::memory_order_relaxed),
                      head.progress.size.load(std::memory_order_relaxed), emitted_bytes + BytesRead(window));
      };
      RunJob(head, {own_block.get(), kVerifyBlockSize}, share_alone);
      head.done.store(true, std::memory_order_relaxed);
      continue;
    }
    pool.WaitForAny(std::chrono::milliseconds(250));
    progress.Show(head.entry->path, head.progress.done.load(std::memory_order_relaxed),
                  head.progress.size.load(std::memory_order_relaxed), emitted_bytes + BytesRead(window));
  }
  progress.Erase();
  RunStatus status = writer.status();
  if (read_failure) {
    Report(status, kProgram, *read_failure);
    return status;
  }
  WriteSummary(list_name, settings, writer.counts(), status);
  return status;
}
