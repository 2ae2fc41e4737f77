// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/file_hash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/descriptor.h"
#include "base/tools.h"
#include "digest/digest.h"
#include "digest/expand.h"

namespace {

// Feeds the whole of `fd` into `state`.
Status DigestDescriptor(int fd, Digest& state) {
  alignas(64) char block[ReadBlockSize];
  for (;;) {
    Result<std::size_t> n = ReadSome(fd, block);
    if (!n) return n.failure();
    if (*n == 0) return Ok();
    AddBytes(state, {block, *n});
  }
}

}  // namespace

RunStatus FileHash(const Tool& tool, const std::string& path) {
  RunStatus status;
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

  Result<DigestState> state = NewDigest(tool.algorithm);
  if (!state) {
    Report(status, tool.name, About(state.failure(), path));
    return status;
  }
  // A read that fails partway is said, and the file gets no line, where the
  // classic tool printed the digest of the bytes before the failure: that
  // digest would pass for the file's.
  if (Status read = DigestDescriptor(fd, **state); !read) {
    Report(status, tool.name, About(read.failure(), path));
    return status;
  }
  Result<std::string> hex = FinishHex(**state);
  if (!hex) {
    Report(status, tool.name, About(hex.failure(), path));
    return status;
  }
  WriteLine(status, *hex + "  " + path + "\n");
  return status;
}

RunStatus FileMode(const Tool& tool, std::span<const std::string> operands) {
  RunStatus status;
  for (const std::string& path : GetFileList(operands)) Merge(status, FileHash(tool, path));
  return status;
}
