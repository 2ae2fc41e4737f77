// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verify_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "base/descriptor.h"
#include "check/shared_read.h"
#include "digest/digest.h"

namespace {

// An open listed file, and its size where it has one (a regular file).
struct ListedFile {
  int fd;
  std::uint64_t size;
};

// Opens without blocking: a FIFO with no writer would otherwise hold the
// open for ever. Only a regular file or a block device is read.
Result<ListedFile> OpenListed(const std::string& path) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return ErrnoFailure(errno, path);
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    close(fd);
    return ErrnoFailure(err, path);
  }
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
    close(fd);
    if (S_ISDIR(st.st_mode)) return ErrnoFailure(EISDIR, path);
    return Failure{"Not a regular file", path};
  }
  // Back to blocking reads, which a regular file gives anyway.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
  return ListedFile{fd, sized ? static_cast<std::uint64_t>(st.st_size) : 0};
}

// Feeds the whole of `fd` into every state.
Status DigestAll(int fd, std::span<DigestState> states, std::span<char> block, FileProgress& progress) {
  for (;;) {
    Result<std::size_t> n = ReadSome(fd, block);
    if (!n) return n.failure();
    if (*n == 0) return Ok();
    for (DigestState& state : states) AddBytes(*state, block.first(*n));
    progress.done.fetch_add(*n, std::memory_order_relaxed);
    if (progress.after_block) progress.after_block();
  }
}

}  // namespace

Result<Verdict> VerifyFile(const std::string& path, std::span<const Algorithm> algorithms, std::string_view hex,
                           std::span<char> block, FileProgress& progress, bool share) {
  Result<ListedFile> file = OpenListed(path);
  if (!file) {
    if (file.failure().err == ENOENT) return Verdict::kMissing;
    return file.failure();
  }
  FileCloser closer(file->fd);
  progress.size.store(file->size, std::memory_order_relaxed);

  std::vector<DigestState> states;
  for (Algorithm algorithm : algorithms) {
    Result<DigestState> state = NewDigest(algorithm);
    if (!state) return About(state.failure(), path);
    states.push_back(std::move(*state));
  }
  std::optional<Status> digested;
  if (share && file->size >= kSharedReadMinimum) digested = DigestShared(file->fd, states, progress);
  if (!digested) digested = DigestAll(file->fd, states, block, progress);
  if (!*digested) return About(digested->failure(), path);
  for (DigestState& state : states) {
    Result<std::string> computed = FinishHex(*state);
    if (!computed) return About(computed.failure(), path);
    if (*computed == hex) return Verdict::kOk;
  }
  return Verdict::kFailed;
}
