// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Reproducible bytes, and an unlinked scratch file of them, for the unit
// tests that read one large file in pieces or from several threads.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

// `size` bytes of an xorshift sequence from `seed` (not 0).
inline std::vector<unsigned char> PatternBytes(std::size_t size, std::uint32_t seed) {
  std::vector<unsigned char> bytes(size);
  std::uint32_t x = seed;
  for (unsigned char& b : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<unsigned char>(x);
  }
  return bytes;
}

// A file of `bytes` under /tmp, its name already removed, open for reading
// at its start; -1 where it could not be made.
inline int UnlinkedFileOf(const std::vector<unsigned char>& bytes) {
  char path[] = "/tmp/ninesum-scratch-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  unlink(path);
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return -1;
  if (lseek(fd, 0, SEEK_SET) != 0) return -1;
  return fd;
}
