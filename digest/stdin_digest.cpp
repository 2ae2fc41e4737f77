// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/stdin_digest.h"

#include <unistd.h>

#include <string>

#include "base/descriptor.h"
#include "digest/trim_stream.h"

namespace {

// Reads `fd` to its end into `digest`.
Status DigestToEnd(int fd, TrimmedDigest& digest) {
  // In static storage rather than from malloc, which would map and unmap a
  // block this large at every run: a short run pays for neither, and the
  // pages an input never reaches are never touched.
  alignas(64) static char block[StdinBlockSize];
  for (;;) {
    Result<std::size_t> n = ReadSome(fd, block);
    if (!n) return About(n.failure(), "standard input");
    if (*n == 0) return Ok();
    if (Status added = AddTrimmed(digest, {block, *n}); !added) return added;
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
