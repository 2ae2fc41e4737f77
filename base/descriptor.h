// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A file descriptor closed on every way out of the scope that opened it;
// errors on closing are of no use to a reader and are ignored.
#pragma once

#include <unistd.h>

class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() { close(fd_); }

 private:
  int fd_;
};
