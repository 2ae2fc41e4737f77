// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/quote.h"

void Merge(RunStatus& status, const RunStatus& later) {
  if (status.write_errno == 0) status.write_errno = later.write_errno;
  status.failed = status.failed || later.failed;
}

Status WaitReady(int fd, short events) {
  struct pollfd pfd = {fd, events, 0};
  while (poll(&pfd, 1, -1) < 0) {
    if (errno != EINTR) return ErrnoFailure(errno);
  }
  return Ok();
}

Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // A write that takes nothing and reports nothing would be retried for
    // ever; like gnulib's full-write, take it for a full device.
    if (n == 0) return ErrnoFailure(ENOSPC);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return ErrnoFailure(errno);
    // A full pipe, terminal or socket is not a failed write: the reader is
    // slow, so wait and go on with the rest of the same line.
    if (Status ready = WaitReady(fd, POLLOUT); !ready) return ready;
  }
  return Ok();
}

void WriteLine(RunStatus& status, std::string_view line) {
  Status written = WriteAll(STDOUT_FILENO, line);
  if (!written && status.write_errno == 0) status.write_errno = written.failure().err;
}

void WriteDiagnostic(std::string_view text) {
  if (!WriteAll(STDERR_FILENO, text)) {
    // Standard error was the last place to say anything.
  }
}

std::string DiagnosticLine(std::string_view name, const Failure& failure) {
  std::string line(name);
  line.append(": ");
  if (failure.subject) line.append(QuoteNameIfNeeded(*failure.subject)).append(": ");
  // A failure met where memory ran out carries only its errno: its words
  // are found here, where there is memory again.
  line.append(failure.reason.empty() ? std::strerror(failure.err) : failure.reason).push_back('\n');
  return line;
}

void Warn(std::string_view name, const Failure& failure) { WriteDiagnostic(DiagnosticLine(name, failure)); }

void Report(RunStatus& status, std::string_view name, const Failure& failure) {
  Warn(name, failure);
  status.failed = true;
}

int FinishRun(RunStatus status, std::string_view name) {
  // Said, and status 1, where the classic tool ignored a failed write: a
  // full disk would otherwise leave a truncated checksum list behind a run
  // that looked successful.
  if (status.write_errno != 0) Report(status, name, ErrnoFailure(status.write_errno, "write error"));
  return status.failed ? 1 : 0;
}
