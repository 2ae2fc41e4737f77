// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/stdin_digest.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

ReadOutcome DigestToEnd(int fd, TrimmedDigest& digest) {
  // In static storage rather than from malloc, which would map and unmap a
  // block this large at every run: a short run pays for neither, and the
  // pages an input never reaches are never touched.
  alignas(64) static char block[StdinBlockSize];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      std::string error = AddTrimmed(digest, {block, static_cast<std::size_t>(n)});
      if (!error.empty()) return {0, error};
      continue;
    }
    if (n == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {errno, {}};
    // A parent left the descriptor non-blocking: no input yet is not the
    // end of it, so wait for some.
    if (int err = WaitReady(fd, POLLIN); err != 0) return {err, {}};
  }
}

RunStatus StdinDigest(const Tool& tool) {
  RunStatus status;
  NewTrimmed fresh = StartTrimmed(tool);
  if (!fresh.error.empty()) {
    ReportReason(status, tool.name, fresh.error);
    return status;
  }
  ReadOutcome read = DigestToEnd(STDIN_FILENO, fresh.digest);
  if (read.read_errno != 0) {
    // The bytes read so far are not the input; their digest would be wrong.
    ReportFailure(status, tool.name, "standard input", read.read_errno);
    return status;
  }
  HexResult result = read.digest_error.empty() ? FinishTrimmed(fresh.digest) : HexResult{{}, read.digest_error};
  if (!result.error.empty()) {
    ReportReason(status, tool.name, result.error);
    return status;
  }
  WriteLine(status, result.hex + "\n");
  return status;
}
