// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/descriptor.h"

#include <poll.h>

#include <cerrno>

#include "base/output.h"

// Loops until read yields a count, the end or a real error; ReadSome only turns that pair into a
// Result, while ReadSomeAt runs its own loop over pread.
ReadCount ReadSomeBytes(int fd, std::span<char> buffer) {
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {0, errno};
    // No input yet is not the end of it: wait for some.
    if (Status ready = WaitReady(fd, POLLIN); !ready) return {0, ready.failure().err};
  }
}

Result<std::size_t> ReadSome(int fd, std::span<char> buffer) {
  const ReadCount got = ReadSomeBytes(fd, buffer);
  // Tests the errno, not the count: zero bytes with no error is the end of input.
  if (got.err != 0) return ErrnoFailure(got.err);
  return got.bytes;
}

Result<std::size_t> ReadSomeAt(int fd, std::span<char> buffer, std::uint64_t offset) {
  for (;;) {
    const ssize_t n = pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    // Only EINTR is retried: unlike in ReadSomeBytes, EAGAIN comes back as a failure here.
    if (errno != EINTR) return ErrnoFailure(errno);
  }
}
