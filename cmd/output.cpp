// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "cmd/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "cmd/quote.h"

void Merge(RunStatus& status, const RunStatus& later) {
  if (status.write_errno == 0) status.write_errno = later.write_errno;
  status.failed = status.failed || later.failed;
}

int WaitReady(int fd, short events) {
  struct pollfd pfd = {fd, events, 0};
  while (poll(&pfd, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // A write that takes nothing and reports nothing would be retried for
    // ever; like gnulib's full-write, take it for a full device.
    if (n == 0) return ENOSPC;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    // A full pipe, terminal or socket is not a failed write: the reader is
    // slow, so wait and go on with the rest of the same line.
    if (int err = WaitReady(fd, POLLOUT); err != 0) return err;
  }
  return 0;
}

void WriteLine(RunStatus& status, std::string_view line) {
  int err = WriteAll(STDOUT_FILENO, line);
  if (err != 0 && status.write_errno == 0) status.write_errno = err;
}

void ReportReason(RunStatus& status, std::string_view name, std::string_view reason) {
  std::string line;
  line.append(name).append(": ").append(reason).push_back('\n');
  WriteAll(STDERR_FILENO, line);  // nowhere left to report a failure of this one
  status.failed = true;
}

void ReportFailure(RunStatus& status, std::string_view name, std::string_view subject, std::string_view reason) {
  ReportReason(status, name, QuoteNameIfNeeded(subject).append(": ").append(reason));
}

void ReportFailure(RunStatus& status, std::string_view name, std::string_view subject, int err) {
  ReportFailure(status, name, subject, std::string_view(std::strerror(err)));
}

void ReportError(RunStatus& status, std::string_view name, int err) {
  ReportReason(status, name, std::strerror(err));
}

int FinishRun(const RunStatus& status, std::string_view name) {
  if (status.write_errno != 0) {
    RunStatus ignored;
    ReportFailure(ignored, name, "write error", status.write_errno);
    return 1;
  }
  return status.failed ? 1 : 0;
}
