// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Output shared by every mode: whole lines written with one write request,
// and the run's record of what went wrong, which decides the exit status.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

// What a mode leaves for the exit status. Failures inside a mode never stop
// the run; they are collected here and looked at once, at the very end.
// Every function that returns one is [[nodiscard]] through the type: a
// status dropped on the way is a failure that never reaches the exit code.
struct [[nodiscard]] RunStatus {
  int write_errno = 0;  // first failed write to standard output, 0 if none
  bool failed = false;  // a failure was already reported on standard error
};

// Folds `later` into `status`, keeping the first write error.
void Merge(RunStatus& status, const RunStatus& later);

// Blocks until `fd`, left non-blocking by a parent, is ready for `events`
// (POLLIN or POLLOUT). A reader or writer that went away, or an error,
// shows up as the next read's or write's result, so only a failure of poll
// itself is returned, with poll's errno in `.err`.
[[nodiscard]] Status WaitReady(int fd, short events);

// Writes all of `bytes` to `fd`: one write request, continued with the rest
// after a partial write, repeated after EINTR, and after EAGAIN once the
// descriptor is writable again. A Failure holds the errno of the write that
// failed in `.err`; a write that makes no progress counts as ENOSPC. A pipe
// without a reader raises SIGPIPE as usual.
[[nodiscard]] Status WriteAll(int fd, std::string_view bytes);

// Writes `line` to standard output, noting a failure in `status`.
void WriteLine(RunStatus& status, std::string_view line);

// Writes text to standard error for which there is nowhere left to report
// a failure: help, and the diagnostics themselves.
void WriteDiagnostic(std::string_view text);

// The one form of every diagnostic: "NAME: SUBJECT: REASON\n"
// ("NAME: REASON\n" without a subject). SUBJECT, a path or a fixed phrase,
// is quoted when it would not show as itself (QuoteNameIfNeeded).
std::string DiagnosticLine(std::string_view name, const Failure& failure);

// Writes DiagnosticLine on standard error: a warning, which fails nothing.
void Warn(std::string_view name, const Failure& failure);

// Writes DiagnosticLine on standard error and marks the run as failed.
void Report(RunStatus& status, std::string_view name, const Failure& failure);

// The exit status of a run that got past option parsing: 0 when nothing
// failed, else 1 after writing "NAME: write error: REASON" for a write
// failure on standard output.
[[nodiscard]] int FinishRun(RunStatus status, std::string_view name);
