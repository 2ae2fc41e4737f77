// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>
#include <utf8proc.h>

#include <atomic>
#include <cstdio>
#include <optional>

#include "base/output.h"
#include "base/quote.h"
#include "base/utf8.h"

namespace {

constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);
constexpr std::string_view kEraseLine = "\r\033[K";
constexpr std::string_view kEllipsis = "...";
// A name is not cut to fewer columns than this, "..." included, while the
// note can go instead.
constexpr std::size_t kShortestName = 8;
// Where the terminal does not tell its width.
constexpr std::size_t kDefaultColumns = 80;
// Columns left free at the end of the line: the last one, where a
// character would make the terminal wrap, and two for the "^C" that the
// terminal echoes when the user interrupts, which must land on the line
// itself for the erasure to take it too.
constexpr std::size_t kFreeColumns = 3;

// What the signal handlers share with the line. Lock-free atomics are
// safe to touch in a handler.
std::atomic<bool> g_line_shown{false};
std::atomic<bool> g_resized{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// SIGINT, SIGTERM: erase the line, then end as the signal would have
// without the handler. Only async-signal-safe calls.
extern "C" void EraseAndEnd(int signal_number) {
  if (g_line_shown.load()) {
    const ssize_t ignored = write(STDERR_FILENO, kEraseLine.data(), kEraseLine.size());
    (void)ignored;
  }
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  // Blocked while this handler runs, the signal arrives as it returns.
  raise(signal_number);
}

extern "C" void NoteResize(int) { g_resized.store(true); }

// Installs `handler` for `signal_number` and keeps the old action in
// `old`; a signal the parent ignores stays ignored (a job started with
// nohup, or in the background of a shell without job control).
void Install(int signal_number, void (*handler)(int), struct sigaction& old) {
  if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

void Restore(int signal_number, const struct sigaction& old) {
  if (old.sa_handler != SIG_IGN) sigaction(signal_number, &old, nullptr);
}

std::size_t TerminalColumns() {
  winsize size = {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kDefaultColumns;
  return size.ws_col;
}

// The columns the character takes: 0 for a combining mark, 2 for a wide
// one. What does not decode counts as one column, as a replacement glyph.
std::size_t CharColumns(Utf8Char c) {
  if (c.length == 0) return 1;
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c.code_point));
  return width > 0 ? static_cast<std::size_t>(width) : 0;
}

std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  while (!text.empty()) {
    const Utf8Char c = DecodeUtf8(text);
    columns += CharColumns(c);
    text.remove_prefix(c.length == 0 ? 1 : c.length);
  }
  return columns;
}

// `name` in at most `columns` columns: whole where it fits, else "..."
// and as much of its end as fits, never cut inside a character.
std::optional<std::string> NameIn(const std::string& name, std::size_t columns) {
  if (Columns(name) <= columns) return name;
  if (columns < kEllipsis.size() + 1) return std::nullopt;
  std::string_view rest = name;
  std::size_t used = kEllipsis.size();
  std::size_t from = name.size();
  while (!rest.empty()) {
    Utf8Char c = DecodeLastUtf8(rest);
    const std::size_t length = c.length == 0 ? 1 : c.length;
    if (used + CharColumns(c) > columns) break;
    used += CharColumns(c);
    rest.remove_suffix(length);
    from -= length;
  }
  return std::string(kEllipsis) + name.substr(from);
}

std::string Percentage(const ProgressFacts& facts) {
  if (facts.size == 0) return {};
  return std::to_string(std::min(facts.done, facts.size) * 100 / facts.size) + "%";
}

std::string Rate(double bytes_per_second) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MB/s", bytes_per_second > 0 ? bytes_per_second / 1e6 : 0.0);
  return text;
}

// The words after the name, with a space before each.
std::string Tail(const std::string& percentage, std::string_view note, const std::string& rate) {
  std::string tail;
  for (std::string_view part : {std::string_view(percentage), note, std::string_view(rate)}) {
    if (!part.empty()) tail.append(" ").append(part);
  }
  return tail;
}

}  // namespace

std::string ProgressText(const ProgressFacts& facts, std::size_t columns) {
  if (columns <= kFreeColumns) return {};
  const std::size_t room = columns - kFreeColumns;
  // The name as the diagnostics show it: a control character in it must
  // not reach the terminal.
  const std::string name = QuoteNameIfNeeded(facts.path);
  const std::string percentage = Percentage(facts);
  const std::string rate = Rate(facts.rate);
  struct Layout {
    bool rate, note;
    std::size_t shortest_name;
  };
  // In order of preference: the note is worth more than the rate, and a
  // name cut to "...x" is the last resort.
  const Layout layouts[] = {
      {true, true, kShortestName},   {false, true, kShortestName},        {true, false, kShortestName},
      {false, false, kShortestName}, {false, true, kEllipsis.size() + 1}, {false, false, kEllipsis.size() + 1},
  };
  for (const Layout& layout : layouts) {
    const std::string tail = Tail(percentage, layout.note ? facts.note : "", layout.rate ? rate : "");
    const std::size_t tail_columns = Columns(tail);
    if (tail_columns >= room) continue;
    const std::size_t name_room = room - tail_columns;
    if (name_room < std::min(layout.shortest_name, Columns(name))) continue;
    if (std::optional<std::string> shown = NameIn(name, name_room)) return *shown + tail;
  }
  if (!percentage.empty() && percentage.size() <= room) return percentage;
  return {};
}

std::string RereadNote(Algorithm tried) { return "read again: not " + std::string(InfoOf(tried).name); }

ProgressLine::ProgressLine() : enabled_(isatty(STDERR_FILENO) == 1), start_(Clock::now()) {
  if (!enabled_) return;
  g_line_shown.store(false);
  g_resized.store(false);
  Install(SIGINT, EraseAndEnd, old_interrupt_);
  Install(SIGTERM, EraseAndEnd, old_terminate_);
  Install(SIGWINCH, NoteResize, old_resize_);
}

ProgressLine::~ProgressLine() {
  if (!enabled_) return;
  Restore(SIGWINCH, old_resize_);
  Restore(SIGTERM, old_terminate_);
  Restore(SIGINT, old_interrupt_);
}

void ProgressLine::Show(std::string_view path, std::uint64_t done, std::uint64_t size, std::uint64_t total_read,
                        std::string_view note) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now - start_ < kQuietStart || now - last_ < kRedrawEvery) return;
  last_ = now;
  if (g_resized.exchange(false) || columns_ == 0) columns_ = TerminalColumns();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const ProgressFacts facts = {path, done, size, seconds > 0 ? static_cast<double>(total_read) / seconds : 0, note};
  std::string line(kEraseLine);
  line.append(ProgressText(facts, columns_));
  // Shown before it is written: a signal in between erases a line that is
  // not there yet, which costs nothing.
  g_line_shown.store(true);
  WriteDiagnostic(line);
}

void ProgressLine::Erase() {
  if (!g_line_shown.load() || !enabled_) return;
  WriteDiagnostic(kEraseLine);
  g_line_shown.store(false);
}
