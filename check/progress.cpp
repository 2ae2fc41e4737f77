// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/output.h"
#include "base/quote.h"

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
constexpr std::string_view kEraseLine = "\r\033[K";
// A longer name shows only its end, so that the line fits a terminal's
// width and the erasure takes all of it.
constexpr std::size_t kShownName = 48;

std::string ShownName(std::string_view path) {
  std::string name = QuoteNameIfNeeded(path);
  if (name.size() <= kShownName) return name;
  std::size_t from = name.size() - kShownName;
  // Not into the middle of a character.
  while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
  return "..." + name.substr(from);
}

std::string Rate(std::uint64_t bytes, double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MB/s", seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0.0);
  return text;
}

}  // namespace

ProgressLine::ProgressLine() : enabled_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

void ProgressLine::Show(std::string_view path, std::uint64_t done, std::uint64_t size, std::uint64_t total_read) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kQuietStart || now - last_ < kRedrawEvery) return;
  last_ = now;
  std::string line(kEraseLine);
  // The name as the diagnostics show it: a control character in it must
  // not reach the terminal.
  line.append(ShownName(path));
  if (size > 0) line.append(" ").append(std::to_string(done * 100 / size)).append("%");
  line.append(" ").append(Rate(total_read, std::chrono::duration<double>(now - start_).count()));
  WriteDiagnostic(line);
  shown_ = true;
}

void ProgressLine::Erase() {
  if (!shown_) return;
  WriteDiagnostic(kEraseLine);
  shown_ = false;
}
