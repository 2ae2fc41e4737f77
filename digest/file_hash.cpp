// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/file_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cmd/tools.h"
#include "digest/digest.h"
#include "digest/expand.h"

namespace {

// Closes the descriptor on every way out of FileHash.
class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;
  ~FileCloser() { close(fd_); }

 private:
  int fd_;
};

// Feeds the whole of `fd` into `state`. Returns 0 at end of file, or the
// errno of the read that failed.
int DigestDescriptor(int fd, Digest& state) {
  alignas(64) char block[ReadBlockSize];
  for (;;) {
    ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      AddBytes(state, {block, static_cast<std::size_t>(n)});
    } else if (n == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
}

}  // namespace

RunStatus FileHash(std::string_view tool_name, const std::string& path) {
  RunStatus status;
  const Tool* tool = FindTool(tool_name);
  if (tool == nullptr) return status;

  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return status;
  FileCloser closer(fd);

  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return status;
  // Read-ahead sized for a sequential scan lets cold files stream. A
  // regular file that one read covers gains nothing from the extra call.
  if (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(ReadBlockSize)) {
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  }

  NewState fresh = NewDigest(*tool);
  if (!fresh.state) {
    ReportFailure(status, tool_name, path, fresh.error);
    return status;
  }
  if (int err = DigestDescriptor(fd, *fresh.state); err != 0) {
    // A digest of the bytes before the failure would pass for the file's.
    ReportFailure(status, tool_name, path, err);
    return status;
  }

  std::string line = FinishHex(*fresh.state);
  line.append("  ").append(path).push_back('\n');
  WriteLine(status, line);
  return status;
}

RunStatus FileMode(std::string_view tool_name, std::span<const std::string> operands) {
  RunStatus status;
  for (const std::string& path : GetFileList(operands)) Merge(status, FileHash(tool_name, path));
  return status;
}
