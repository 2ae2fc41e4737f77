// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verify_list.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "check/job.h"
#include "check/list_line.h"
#include "check/list_reader.h"
#include "check/progress.h"
#include "check/verdicts.h"
#include "check/worker_pool.h"

namespace {

constexpr std::string_view kProgram = "ninesum-check";

// Lines read ahead of the one whose result is written next, per worker:
// enough to keep every worker busy behind a large file, few enough that
// memory stays small whatever the list's length.
constexpr std::size_t kWindowPerWorker = 16;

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
