// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/mapped_read.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "check/bus_guard.h"
#include "check/threads.h"

namespace {

// A file is mapped from this size on (but see kReadWhenBusy). Digesting
// in place saves read()'s copy, about 60 ms per GiB of page cache here:
// bench/map_probe measured one 1 GiB file 2.4 % (SHA3-256) to 7.5 %
// (SHA-1) faster on one core, 15 % for XXH3, and 512 files of 1 MiB 6 %
// (SHA-256) to 16 % (XXH3) faster, the mapping and unmapping included.
// Smaller files gain a few microseconds each at most, and most of them are
// read in the lanes anyway.
constexpr std::uint64_t kMapMinimum = 1u << 20;

// Digests faster than read()'s copy (see OutrunsTheCopy).
constexpr std::array kFastDigests = {Algorithm::kXxh32,   Algorithm::kXxh32Le,  Algorithm::kXxh64,
                                     Algorithm::kXxh64Le, Algorithm::kXxh3,     Algorithm::kXxh3Le,
                                     Algorithm::kXxh128,  Algorithm::kXxh128Le, Algorithm::kBlake3};

// Of those, the ones for which, with every core busy on files of its own,
// the page faults and unmappings of the mappings cost more wall time than
// read()'s copy: 64 files of 16 MiB on 15 cores took 9-11 % longer mapped
// with XXH128 (median of 15), for the same CPU time or less, where one
// 1 GiB file alone was 24 % faster mapped. The other digests measured the
// same wall time either way there, within the noise, and less CPU time
// mapped. BLAKE3 had lost as much until its kernels prefetched the blocks
// they take next; since, its files are mapped whatever the cores do: 64
// files of 16 MiB took 0.029 s of wall time and 0.215 s of CPU time
// mapped on 15 cores, 0.033 and 0.31 read (median of 9, twice), and on 2
// cores 0.104 and 0.203 against 0.149 and 0.295.
constexpr std::array kReadWhenBusy = {Algorithm::kXxh32, Algorithm::kXxh32Le, Algorithm::kXxh64,  Algorithm::kXxh64Le,
                                      Algorithm::kXxh3,  Algorithm::kXxh3Le,  Algorithm::kXxh128, Algorithm::kXxh128Le};

bool ReadWhenBusy(Algorithm algorithm) {
  return std::find(kReadWhenBusy.begin(), kReadWhenBusy.end(), algorithm) != kReadWhenBusy.end();
}

// One guarded block: bytes from the mapping to the caller's feed, which
// (AddBytes for every engine, libgcrypt, libxxhash or our own) holds no
// lock and nothing that needs unwinding, so a jump out of it leaves only
// a state half-fed, which the caller drops.
struct Piece {
  MappedFeed feed;
  void* context;
  std::span<const char> bytes;
};

void FeedPiece(void* context) {
  const Piece& piece = *static_cast<const Piece*>(context);
  piece.feed(piece.context, piece.bytes);
}

void FeedStates(void* context, std::span<const char> bytes) {
  for (DigestState& state : *static_cast<std::span<DigestState>*>(context)) AddBytes(*state, bytes);
}

// Why touching mapped bytes that end at `end` raised SIGBUS: the file
// has shrunk below them, or its storage failed to give them, as a read
// would have failed with EIO.
Failure BusFailure(int fd, std::uint64_t end) {
  if (ShrankBelow(fd, end)) return Failure{"File shrank while it was read", std::nullopt, EIO};
  return ErrnoFailure(EIO);
}

// On few cores, the pages of a mapping are mapped in this much at a time,
// just before they are digested, in one call rather than a page fault
// every 16 pages: one 1 GiB BLAKE3 file on one core took 0.270 s of CPU
// time so, 0.276 a 256 KiB block at a time, 0.266-0.271 at 2 to 8 MiB,
// and 0.294 with the faults; 64 files of 16 MiB took 0.246 s rather than
// 0.260 on one core, 0.137 rather than 0.144 on two (medians of 7, twice).
// A span at a time, so that the read-ahead of a file not yet in the page
// cache still runs beside the digest. On 13 cores the 64 files took 0.040
// s rather than 0.030: the calls contend for the process's memory map,
// where page faults do not.
constexpr std::size_t kPopulateSpan = 1u << 20;
constexpr std::size_t kPopulateCores = 2;

// Asked anew for every span (one sched_getaffinity call a MiB), so that
// a thread held to fewer cores is taken at its word.
bool Populates() { return UsableCores() <= kPopulateCores; }

// Where it fails (a kernel before 5.14, or a file cut short, whose bytes
// then raise SIGBUS as they are touched), the pages fault in as before.
void Populate(std::span<const char> bytes) {
  madvise(const_cast<char*>(bytes.data()), bytes.size(), MADV_POPULATE_READ);
}

// Feeds the window mapped at `offset` of `fd`, a block at a time for the
// progress line: the bytes fed, or the failure of a file cut short.
Result<std::uint64_t> FeedWindow(int fd, std::uint64_t offset, std::span<const char> window, MappedFeed feed,
                                 void* context, FileProgress& progress, bool calls_back) {
  std::size_t done = 0;
  for (; done < window.size() && !SettledElsewhere(progress); done += kVerifyBlockSize) {
    Piece piece{feed, context, window.subspan(done, std::min(kVerifyBlockSize, window.size() - done))};
    if (done % kPopulateSpan == 0 && Populates()) {
      Populate(window.subspan(done, std::min(kPopulateSpan, window.size() - done)));
    }
    if (!RunGuarded(FeedPiece, &piece)) return BusFailure(fd, offset + done + piece.bytes.size());
    CountRead(progress, piece.bytes.size());
    if (calls_back && progress.after_block) progress.after_block();
  }
  return std::min(done, window.size());
}

}  // namespace

bool OutrunsTheCopy(Algorithm algorithm) {
  return std::find(kFastDigests.begin(), kFastDigests.end(), algorithm) != kFastDigests.end();
}

bool MapsBetter(std::uint64_t size, std::span<const Algorithm> algorithms, bool alone) {
  if (size < kMapMinimum) return false;
  return alone || !std::all_of(algorithms.begin(), algorithms.end(), ReadWhenBusy);
}

bool ShrankBelow(int fd, std::uint64_t end) {
  struct stat now;
  return fstat(fd, &now) == 0 && static_cast<std::uint64_t>(now.st_size) < end;
}

// One 1 GiB BLAKE3 file in pieces on 2 cores took 0.152-0.169 s of wall
// time and 0.30 s of CPU time mapped, 0.169-0.174 and 0.34 with pread
// (medians of 7, twice); on 15 cores 0.045-0.061 s against 0.036-0.037,
// for about the same CPU time.
bool PiecesMapBetter() { return UsableCores() <= kPopulateCores; }

Result<std::uint64_t> FeedMapped(int fd, std::uint64_t offset, std::uint64_t length, MappedFeed feed, void* context,
                                 FileProgress& progress, bool calls_back, std::uint64_t window) {
  if (!ArmBusGuard()) return 0;
  std::uint64_t done = 0;
  while (done < length && !SettledElsewhere(progress)) {
    const auto size = static_cast<std::size_t>(std::min(window, length - done));
    void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(offset + done));
    if (at == MAP_FAILED) break;
    madvise(at, size, MADV_SEQUENTIAL);
    const Result<std::uint64_t> fed =
        FeedWindow(fd, offset + done, {static_cast<const char*>(at), size}, feed, context, progress, calls_back);
    munmap(at, size);
    if (!fed) return fed.failure();
    done += *fed;
    if (*fed < size) break;
  }
  return done;
}

Status DigestMapped(int fd, std::uint64_t size, std::span<DigestState> states, FileProgress& progress,
                    std::uint64_t window) {
  const Result<std::uint64_t> fed = FeedMapped(fd, 0, size, FeedStates, &states, progress, true, window);
  if (!fed) return fed.failure();
  if (*fed > 0 && lseek(fd, static_cast<off_t>(*fed), SEEK_SET) < 0) return ErrnoFailure(errno);
  return Ok();
}
