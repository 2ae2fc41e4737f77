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

bool IsReadableKind(mode_t mode) { return S_ISREG(mode) || S_ISBLK(mode); }

Failure RefusedKind(mode_t mode, const std::string& path) {
  if (S_ISDIR(mode)) return ErrnoFailure(EISDIR, path);
  return Failure{"Not a regular file", path};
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

// One complete read of `file` into a state per algorithm: the one whose
// digest is `hex`, or none.
Result<Match> ReadOnce(const ListedFile& file, std::span<const Algorithm> algorithms, std::string_view hex,
                       std::span<char> block, FileProgress& progress, std::size_t spare_threads) {
  std::vector<DigestState> states;
  for (Algorithm algorithm : algorithms) {
    Result<DigestState> state = NewDigest(algorithm);
    if (!state) return state.failure();
    states.push_back(std::move(*state));
  }
  progress.done.store(0, std::memory_order_relaxed);
  std::optional<Status> digested;
  if (spare_threads > 0 && file.size >= kSharedReadMinimum) {
    digested = DigestShared(file.fd, states, progress, spare_threads);
  }
  if (!digested) digested = DigestAll(file.fd, states, block, progress);
  if (!*digested) return digested->failure();
  for (std::size_t i = 0; i < states.size(); ++i) {
    Result<std::string> computed = FinishHex(*states[i]);
    if (!computed) return computed.failure();
    if (*computed == hex) return Match(algorithms[i]);
  }
  return Match();
}

Result<Match> ReadFile(const ListedFile& file, std::span<const Algorithm> algorithms, std::string_view hex,
                       std::span<char> block, FileProgress& progress, std::size_t spare_threads, Reads reads) {
  // What cannot be read twice takes every candidate in its one read.
  const std::size_t first = file.rereadable && reads == Reads::kLikelyFirst ? 1 : algorithms.size();
  Result<Match> match = ReadOnce(file, algorithms.first(first), hex, block, progress, spare_threads);
  if (!match || *match || first == algorithms.size()) return match;
  if (lseek(file.fd, 0, SEEK_SET) != 0) return ErrnoFailure(errno);
  return ReadOnce(file, algorithms.subspan(first), hex, block, progress, spare_threads);
}

}  // namespace

// Looks before it opens: some devices act on open (a tape rewinds, a
// watchdog arms), and a FIFO without a writer would hold the open for ever.
// The open itself does not block either, in case the name was swapped for
// a FIFO in between; O_NONBLOCK changes nothing for the reads of a regular
// file or a block device.
Result<ListedFile> OpenListed(const std::string& path) {
  struct stat looked;
  if (stat(path.c_str(), &looked) != 0) return ErrnoFailure(errno, path);
  if (!IsReadableKind(looked.st_mode)) return RefusedKind(looked.st_mode, path);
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
  if ((st.st_mode & S_IFMT) != (looked.st_mode & S_IFMT)) {
    close(fd);
    return RefusedKind(st.st_mode, path);
  }
  const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
  const std::uint64_t size = sized ? static_cast<std::uint64_t>(st.st_size) : 0;
  // Read-ahead advice pays only where there is more than one read.
  if (size > kVerifyBlockSize) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return ListedFile{fd, size, true};
}

Result<Match> VerifyFile(const std::string& path, std::span<const Algorithm> algorithms, std::string_view hex,
                         std::span<char> block, FileProgress& progress, std::size_t spare_threads, Reads reads) {
  std::optional<FileCloser> closer;
  ListedFile file{STDIN_FILENO, 0, false};
  if (path != kStandardInputName) {
    Result<ListedFile> opened = OpenListed(path);
    if (!opened) return opened.failure();
    file = *opened;
    closer.emplace(file.fd);
  }
  progress.size.store(file.size, std::memory_order_relaxed);
  Result<Match> match = ReadFile(file, algorithms, hex, block, progress, spare_threads, reads);
  if (!match) return About(match.failure(), path);
  return match;
}

void RunJob(Job& job, std::span<char> block, std::size_t spare_threads) noexcept {
  try {
    OrderJob(job);
    SettleJob(job, VerifyFile(job.entry->path, {job.candidates.begin(), job.candidates.end()}, job.entry->hex, block,
                              job.progress, spare_threads, Reads::kLikelyFirst));
  } catch (...) {
    // Only want of memory throws here.
    SettleOutOfMemory(job);
  }
}

void SettleOutOfMemory(Job& job) noexcept {
  // A Failure of empty strings takes no memory; the writer words it.
  job.outcome.emplace(Failure{{}, {}, ENOMEM});
}

void OrderJob(Job& job) {
  const std::size_t digest_size = job.entry->hex.size() / 2;
  job.candidates = OrderCandidates(job.candidates, job.hints->named, job.hints->matched.For(digest_size));
}

bool FirstCandidateKnown(const Job& job) {
  // The list's name alone is a guess: lines taken together on it, before
  // one has matched, would each pay for it where it misleads.
  const Algorithm first = job.candidates.front();
  return job.candidates.count == 1 || job.hints->matched.For(job.entry->hex.size() / 2) == first;
}

void SettleJob(Job& job, Result<Match> outcome) {
  if (outcome && *outcome) job.hints->matched.Learn(**outcome);
  job.outcome = std::move(outcome);
}
