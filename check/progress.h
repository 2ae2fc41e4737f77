// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One progress line on standard error, for a run long enough to wonder
// about, and only where a person is watching: a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

class ProgressLine {
 public:
  // Shown at all only when standard error is a terminal.
  ProgressLine();

  // Redraws the line for `path`, `done` of `size` bytes, and the rate of
  // the whole run, once the run is older than a second and at most a few
  // times a second.
  void Show(std::string_view path, std::uint64_t done, std::uint64_t size, std::uint64_t total_read);

  // Takes the line away, so that the next result line starts clean.
  void Erase();

  bool enabled() const { return enabled_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point last_ = {};
};
