// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One progress line on standard error, for a run long enough to wonder
// about, and only where a person is watching: a terminal. It fits the
// terminal's width, follows it when the window is resized, and does not
// outlive a run ended by SIGINT or SIGTERM.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/algorithms.h"

// What one progress line says.
struct ProgressFacts {
  std::string_view path;   // the file the output waits for
  std::uint64_t done = 0;  // bytes of it read so far
  std::uint64_t size = 0;  // its size, 0 when unknown: no percentage
  double rate = 0;         // bytes per second over the whole run
  std::string_view note;   // what is special about this read, or empty
};

// The line for a terminal `columns` wide, at most `columns` - 3 columns
// long, so that it never wraps, not even with the "^C" that the terminal
// echoes after it: the name, shortened at its start to fit, the
// percentage, the note and the rate. Where not all of them fit, the rate
// goes first, then the note (and the rate comes back), then the name down
// to "...x"; the percentage stays while it fits at all.
std::string ProgressText(const ProgressFacts& facts, std::size_t columns);

// The note for a file read a second time because its likeliest algorithm,
// `tried`, did not match, "read again: not SHA-256": its percentage starts
// again from 0.
std::string RereadNote(Algorithm tried);

class ProgressLine {
 public:
  // Shown at all only when standard error is a terminal; then, until it
  // is destroyed, SIGINT and SIGTERM erase the line before they end the
  // process, and SIGWINCH has the next line measured anew.
  ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

  // Redraws the line for `path`, `done` of `size` bytes, and the rate of
  // the whole run, once the run is older than a second and at most a few
  // times a second. `note`, where not empty, says why this read is not the
  // plain first one (RereadNote).
  void Show(std::string_view path, std::uint64_t done, std::uint64_t size, std::uint64_t total_read,
            std::string_view note = {});

  // Takes the line away, so that the next result line starts clean.
  void Erase();

  bool enabled() const { return enabled_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  Clock::time_point start_;
  Clock::time_point last_ = {};
  std::size_t columns_ = 0;  // 0: to be measured before the next line
  struct sigaction old_interrupt_ = {};
  struct sigaction old_terminate_ = {};
  struct sigaction old_resize_ = {};
};
