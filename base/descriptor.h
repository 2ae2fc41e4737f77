// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Descriptors: one read that a signal or a non-blocking descriptor cannot
// turn into a failure, and a closer for every way out of a scope.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/result.h"

// One read of up to `buffer.size()` bytes from `fd`: the count read, 0 at
// the end. EINTR is repeated; EAGAIN, from a descriptor that a parent left
// non-blocking, waits for input rather than failing. The Failure has no
// subject: the caller knows what `fd` is.
Result<std::size_t> ReadSome(int fd, std::span<char> buffer);

// ReadSome for a caller that must not allocate: the count read, or the
// errno of the failure in `err` (0: none). Only a failure of poll itself,
// while waiting on a non-blocking descriptor, makes any text.
struct ReadCount {
  std::size_t bytes = 0;
  int err = 0;
};
ReadCount ReadSomeBytes(int fd, std::span<char> buffer);

// One read at `offset`, which leaves the descriptor's own position alone,
// so that several threads may read their own parts of one file at once.
// EINTR is repeated.
Result<std::size_t> ReadSomeAt(int fd, std::span<char> buffer, std::uint64_t offset);

// Closes a descriptor on every way out of the scope that opened it; errors
// on closing are of no use to a reader and are ignored.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() { close(fd_); }

 private:
  int fd_;
};
