// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/stdin_digest.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "digest/trim_stream.h"

namespace {

// Reads `fd` to its end into `digest`. EINTR is repeated; EAGAIN on a
// non-blocking descriptor waits for input.
Status DigestToEnd(int fd, TrimmedDigest& digest) {
  // In static storage rather than from malloc, which would map and unmap a
  // block this large at every run: a short run pays for neither, and the
  // pages an input never reaches are never touched.
  alignas(64) static char block[StdinBlockSize];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      if (Status added = AddTrimmed(digest, {block, static_cast<std::size_t>(n)}); !added) return added;
      continue;
    }
    if (n == 0) return Ok();
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return ErrnoFailure(errno, "standard input");
    // A parent left the descriptor non-blocking: no input yet is not the
    // end of it, so wait for some.
    if (int err = WaitReady(fd, POLLIN); err != 0) return ErrnoFailure(err, "standard input");
  }
}

}  // namespace

RunStatus StdinDigest(const Tool& tool) {
  RunStatus status;
  Result<TrimmedDigest> digest = StartTrimmed(tool);
  if (!digest) {
    Report(status, tool.name, digest.failure());
    return status;
  }
  // A read error is said, where the classic tool would print the digest of
  // the bytes read before it: that digest is not the input's, and a script
  // would take it for the input's.
  if (Status read = DigestToEnd(STDIN_FILENO, *digest); !read) {
    Report(status, tool.name, read.failure());
    return status;
  }
  Result<std::string> hex = FinishTrimmed(*digest);
  if (!hex) {
    Report(status, tool.name, hex.failure());
    return status;
  }
  WriteLine(status, *hex + "\n");
  return status;
}
