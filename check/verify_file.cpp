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
#include "check/mapped_read.h"
#include "check/race_read.h"
#include "check/shared_read.h"
#include "check/split_read.h"
#include "digest/digest.h"

namespace {

bool IsReadableKind(mode_t mode) { return S_ISREG(mode) || S_ISBLK(mode); }

Failure RefusedKind(mode_t mode, const std::string& path) {
  if (S_ISDIR(mode)) return ErrnoFailure(EISDIR, path);
  return Failure{"Not a regular file", path};
}

// Feeds the whole of `fd` into every state.
Status DigestAll(int fd, std::span<DigestState> states, std::span<char> block, FileProgress& progress) {
  while (!SettledElsewhere(progress)) {
    Result<std::size_t> n = ReadSome(fd, block);
    if (!n) return n.failure();
    if (*n == 0) return Ok();
    for (DigestState& state : states) AddBytes(*state, block.first(*n));
    CountRead(progress, *n);
    if (progress.after_block) progress.after_block();
  }
  return Ok();
}

// Feeds the whole of the file into every state on this thread: from a
// mapping where `maps`, then through reads from where the mapping
// stopped to the end, so that a file that has grown since it was looked
// at is judged as a reader would judge it.
Status DigestWhole(const ListedFile& file, bool maps, std::span<DigestState> states, std::span<char> block,
                   FileProgress& progress) {
  if (maps) {
    if (Status mapped = DigestMapped(file.fd, file.size, states, progress); !mapped) return mapped;
  }
  return DigestAll(file.fd, states, block, progress);
}

// Whether the read of a file is shared out over spare threads: a reader
// thread copies the bytes while each digest takes them on a thread of its
// own. A lone digest faster than the copy (XXH128: one 1 GiB file 24 %
// faster) reads the mapping itself instead. A slower one keeps the reader:
// fed from a mapping it saves 10-15 % of CPU time but loses wall time to
// the page faults it then takes itself (one 256 MiB file, 15 interleaved
// runs: SHA-256 243 ms mapped against 215 ms with the reader, SHA-1 193
// against 178, MD5 412 against 384).
bool SharesTheRead(const ListedFile& file, bool maps, std::span<const Algorithm> algorithms,
                   std::size_t spare_threads) {
  if (spare_threads == 0 || file.size < kSharedReadMinimum) return false;
  return algorithms.size() > 1 || !maps || !OutrunsTheCopy(algorithms[0]);
}

// BLAKE3 alone, over a large file and with cores to spare: the file in
// pieces, one thread per piece at a time, each reading its own.
bool SplitsRead(const ListedFile& file, std::span<const Algorithm> algorithms, std::size_t spare_threads) {
  return spare_threads > 0 && file.size >= kSplitReadMinimum && algorithms.size() == 1 &&
         algorithms[0] == Algorithm::kBlake3;
}

// One complete read of `file` into a state per algorithm: the one whose
// digest is `hex`, or none.
Result<Match> ReadOnce(const ListedFile& file, std::span<const Algorithm> algorithms, std::string_view hex,
                       std::span<char> block, FileProgress& progress, std::size_t spare_threads) {
  if (SplitsRead(file, algorithms, spare_threads)) {
    if (std::optional<Result<std::string>> split = Blake3Split(file.fd, file.size, block, progress, spare_threads)) {
      if (!*split) return split->failure();
      return **split == hex ? Match(algorithms[0]) : Match();
    }
  }
  std::vector<DigestState> states;
  for (Algorithm algorithm : algorithms) {
    Result<DigestState> state = NewDigest(algorithm);
    if (!state) return state.failure();
    states.push_back(std::move(*state));
  }
  const bool maps = file.rereadable && MapsBetter(file.size, algorithms, spare_threads > 0);
  std::optional<Status> digested;
  if (SharesTheRead(file, maps, algorithms, spare_threads)) {
    digested = DigestShared(file.fd, states, progress, spare_threads);
  }
  if (!digested) digested = DigestWhole(file, maps, states, block, progress);
  if (!*digested) return digested->failure();
  for (std::size_t i = 0; i < states.size(); ++i) {
    Result<std::string> computed = FinishHex(*states[i]);
    if (!computed) return computed.failure();
    if (*computed == hex) return Match(algorithms[i]);
  }
  return Match();
}

// Opens the job's file for its first read, or rewinds it for a later one
// (or one the lanes left part-read).
Status ReadyFile(Job& job) {
  if (job.file.fd < 0) {
    Result<ListedFile> opened = OpenListed(job.entry->path, job.look);
    if (!opened) return opened.failure();
    HoldFile(job, *opened);
  } else if (lseek(job.file.fd, 0, SEEK_SET) != 0) {
    return ErrnoFailure(errno, job.entry->path);
  }
  job.progress.done.store(0, std::memory_order_relaxed);
  return Ok();
}

// The job's first read raced against BLAKE3, where it is the one race of
// its list and its file is large enough; nullopt where it is not raced.
std::optional<RacedRead> RaceRead(Job& job, std::span<char> block, std::size_t spare_threads,
                                  const std::function<void()>& spare_done) {
  if (spare_threads == 0 || !job.file.rereadable || !RacesBlake3(job)) return std::nullopt;
  // One chance a list, taken by its first such line whatever its size.
  if (job.hints->raced.exchange(true) || job.file.size < kRaceMinimum) return std::nullopt;
  const std::span<const Algorithm> first(job.candidates.begin(), 1);
  const CandidateRead candidate = [&] { return ReadOnce(job.file, first, job.entry->hex, block, job.progress, 1); };
  return RaceBlake3(job.file.fd, job.file.size, job.entry->hex, spare_threads, job.progress, candidate, spare_done);
}

void ReadStandardInput(Job& job, std::span<char> block, std::size_t spare_threads) {
  const ListedFile input{STDIN_FILENO, 0, false};
  const std::span<const Algorithm> all(job.candidates.begin(), job.candidates.end());
  Result<Match> match = ReadOnce(input, all, job.entry->hex, block, job.progress, spare_threads);
  if (!match) match = About(match.failure(), job.entry->path);
  Judge(job, all.size(), std::move(match));
}

}  // namespace

// Looks before it opens: some devices act on open (a tape rewinds, a
// watchdog arms), and a FIFO without a writer would hold the open for ever.
// The open itself does not block either, in case the name was swapped for
// a FIFO in between; O_NONBLOCK changes nothing for the reads of a regular
// file or a block device.
Result<ListedFile> OpenListed(const std::string& path, const std::optional<FileLook>& look) {
  mode_t looked = 0;
  if (look) {
    looked = look->mode;
  } else {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return ErrnoFailure(errno, path);
    looked = st.st_mode;
  }
  if (!IsReadableKind(looked)) return RefusedKind(looked, path);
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
  if ((st.st_mode & S_IFMT) != (looked & S_IFMT)) {
    close(fd);
    return RefusedKind(st.st_mode, path);
  }
  const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
  const std::uint64_t size = sized ? static_cast<std::uint64_t>(st.st_size) : 0;
  // Read-ahead advice pays only where there is more than one read.
  if (size > kVerifyBlockSize) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return ListedFile{fd, size, true};
}

void ReadJob(Job& job, std::span<char> block, std::size_t spare_threads,
             const std::function<void()>& spare_done) noexcept {
  try {
    OrderJob(job);
    if (job.entry->path == kStandardInputName) {
      ReadStandardInput(job, block, spare_threads);
      return;
    }
    if (Status ready = ReadyFile(job); !ready) {
      SettleJob(job, ready.failure());
      return;
    }
    if (std::optional<RacedRead> raced = RaceRead(job, block, spare_threads, spare_done)) {
      if (!raced->match) raced->match = About(raced->match.failure(), job.entry->path);
      Judge(job, raced->computed, std::move(raced->match));
      return;
    }
    const std::span<const Algorithm> next = NextReadOf(job);
    Result<Match> match = ReadOnce(job.file, next, job.entry->hex, block, job.progress, spare_threads);
    if (!match) match = About(match.failure(), job.entry->path);
    Judge(job, next.size(), std::move(match));
  } catch (...) {
    // Only want of memory throws here.
    SettleOutOfMemory(job);
  }
}

void RunJob(Job& job, std::span<char> block, std::size_t spare_threads,
            const std::function<void()>& spare_done) noexcept {
  do {
    ReadJob(job, block, spare_threads, spare_done);
  } while (ReadsAgain(job));
}
