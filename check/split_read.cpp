// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/split_read.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "base/descriptor.h"
#include "check/mapped_read.h"
#include "check/threads.h"
#include "digest/blake3.h"
#include "digest/digest.h"

namespace {

// Pieces of 1 MiB at least, and at most this many, so that the chaining
// values of the pieces take a bounded 128 KiB whatever the file's size.
constexpr std::uint64_t kMinimumPieceChunks = 1024;
constexpr std::uint64_t kMaxPieces = 4096;

std::uint64_t PieceChunks(std::uint64_t size) {
  std::uint64_t chunks = kMinimumPieceChunks;
  while (size / (chunks * kBlake3ChunkBytes) > kMaxPieces) chunks *= 2;
  return chunks;
}

struct Split {
  int fd = -1;
  const Blake3Kernel* kernel = nullptr;
  std::uint64_t piece_chunks = 0;
  std::uint64_t pieces = 0;
  std::unique_ptr<Blake3Words[]> values;  // each piece's chaining value
  FileProgress* progress = nullptr;
  const std::atomic<bool>* cancel = nullptr;  // the caller's, where it has one
  bool maps = false;                          // the pieces are mapped rather than read (PiecesMapBetter)
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::optional<Failure> failure;  // a read failed
  bool shrank = false;             // a piece ended before its end
};

void Stop(Split& split, std::optional<Failure> failure) {
  std::lock_guard lock(split.mutex);
  if (failure) {
    if (!split.failure) split.failure = std::move(failure);
  } else {
    split.shrank = true;
  }
  split.stop.store(true);
}

void FeedBlake3(void* state, std::span<const char> bytes) { Blake3Add(*static_cast<Blake3*>(state), bytes); }

// The piece of `bytes` at `first` from mappings of it, where that pays:
// the bytes fed (none where it does not), or nullopt where the file was
// cut short under the mapping.
std::optional<std::uint64_t> MapPiece(Split& split, std::uint64_t first, std::uint64_t bytes, Blake3& state,
                                      bool calls_back) {
  if (!split.maps) return 0;
  Result<std::uint64_t> fed = FeedMapped(split.fd, first, bytes, FeedBlake3, &state, *split.progress, calls_back);
  if (fed) return *fed;
  // Shorter than the piece now: read on the single stream, as where a
  // read ends early.
  Stop(split, ShrankBelow(split.fd, first + bytes) ? std::nullopt : std::optional<Failure>(fed.failure()));
  return std::nullopt;
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }

// Reads piece `i` whole and keeps its chaining value; false where it
// could not. What could not be mapped is read.
bool DigestPiece(Split& split, std::uint64_t i, std::span<char> block, bool calls_back) {
  const std::uint64_t bytes = split.piece_chunks * kBlake3ChunkBytes;
  const std::uint64_t first = i * bytes;
  Blake3 state = NewBlake3Subtree(split.kernel, i * split.piece_chunks);
  const std::optional<std::uint64_t> mapped = MapPiece(split, first, bytes, state, calls_back);
  if (!mapped) return false;
  for (std::uint64_t done = *mapped; done < bytes;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), bytes - done));
    Result<std::size_t> got = ReadSomeAt(split.fd, block.first(want), first + done);
    if (!got || *got == 0) {
      Stop(split, got ? std::nullopt : std::optional<Failure>(got.failure()));
      return false;
    }
    Blake3Add(state, block.first(*got));
    CountRead(*split.progress, *got);
    if (calls_back && split.progress->after_block) split.progress->after_block();
    done += *got;
  }
  split.values[i] = Blake3SubtreeFinish(state);
  return true;
}

void TakePieces(Split& split, std::span<char> block, bool calls_back) {
  while (!split.stop.load() && !Cancelled(split.cancel)) {
    const std::uint64_t i = split.next.fetch_add(1);
    if (i >= split.pieces || !DigestPiece(split, i, block, calls_back)) return;
  }
}

// A thread's share: a buffer of its own, and the pieces it takes.
struct Helper {
  Split* split;
  std::unique_ptr<char[]> block;
  pthread_t thread{};
  void operator()() { TakePieces(*split, {block.get(), kVerifyBlockSize}, false); }
};

// Reads the file on through pread from `at` to its end into `state`:
// Ok, or the failure of a read. Stops early where `cancel` turns true;
// the caller then asks Cancelled.
Status ReadOn(int fd, std::uint64_t at, Blake3& state, std::span<char> block, FileProgress& progress,
              const std::atomic<bool>* cancel) {
  while (!Cancelled(cancel)) {
    Result<std::size_t> got = ReadSomeAt(fd, block, at);
    if (!got) return got.failure();
    if (*got == 0) break;
    Blake3Add(state, block.first(*got));
    CountRead(progress, *got);
    at += *got;
  }
  return Ok();
}

// The chaining values in order, then the rest of the file from the end of
// the last whole piece.
Result<std::string> Combine(const Split& split, std::span<char> block) {
  Blake3 state = NewBlake3(split.kernel);
  for (std::uint64_t i = 0; i < split.pieces; ++i) Blake3AddSubtree(state, split.values[i], split.piece_chunks);
  const std::uint64_t tail = split.pieces * split.piece_chunks * kBlake3ChunkBytes;
  if (Status read = ReadOn(split.fd, tail, state, block, *split.progress, nullptr); !read) return read.failure();
  return HexDigest(Blake3Finish(state));
}

// The single stream, from the file's start, through pread.
std::optional<Result<std::string>> Blake3Stream(int fd, std::span<char> block, FileProgress& progress,
                                                const std::atomic<bool>& cancel) {
  Blake3 state = NewBlake3();
  const Status read = ReadOn(fd, 0, state, block, progress, &cancel);
  if (Cancelled(&cancel)) return std::nullopt;
  if (!read) return Result<std::string>(read.failure());
  return HexDigest(Blake3Finish(state));
}

}  // namespace

std::optional<Result<std::string>> Blake3Split(int fd, std::uint64_t size, std::span<char> block,
                                               FileProgress& progress, std::size_t threads,
                                               const std::atomic<bool>* cancel) {
  Split split;
  split.fd = fd;
  split.kernel = Blake3KernelFor(ChosenLanePath());
  split.piece_chunks = PieceChunks(size);
  split.pieces = size / (split.piece_chunks * kBlake3ChunkBytes);
  split.progress = &progress;
  split.cancel = cancel;
  split.maps = PiecesMapBetter();
  // Two whole pieces at least: a root is made of the pieces' values only
  // above one piece.
  if (split.pieces < 2 || threads == 0) return std::nullopt;
  split.values.reset(new (std::nothrow) Blake3Words[split.pieces]);
  if (!split.values) return std::nullopt;
  std::vector<Helper> helpers(std::min<std::uint64_t>(threads, split.pieces - 1));
  std::size_t started = 0;
  for (Helper& helper : helpers) {
    helper.split = &split;
    helper.block.reset(new (std::nothrow) char[kVerifyBlockSize]);
    if (!helper.block || !StartThread(helper.thread, helper)) break;
    ++started;
  }
  if (started == 0) return std::nullopt;
  TakePieces(split, block, true);
  for (std::size_t i = 0; i < started; ++i) pthread_join(helpers[i].thread, nullptr);
  if (split.failure) return Result<std::string>(*split.failure);
  if (Cancelled(cancel)) return std::nullopt;
  if (split.shrank) {
    // Read again from the start on the single stream, which counts anew.
    progress.done.store(0, std::memory_order_relaxed);
    return std::nullopt;
  }
  return Combine(split, block);
}

std::optional<Result<std::string>> Blake3OfFile(int fd, std::uint64_t size, std::span<char> block,
                                                FileProgress& progress, std::size_t threads,
                                                const std::atomic<bool>& cancel) {
  if (threads > 0 && size >= kSplitReadMinimum) {
    if (std::optional<Result<std::string>> split = Blake3Split(fd, size, block, progress, threads, &cancel)) {
      return split;
    }
  }
  return Blake3Stream(fd, block, progress, cancel);
}
