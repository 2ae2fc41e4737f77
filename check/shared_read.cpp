// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/shared_read.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "base/descriptor.h"
#include "check/threads.h"

namespace {

// Blocks in flight: the reader may run this far ahead of the slowest digest.
constexpr std::size_t kSlots = 4;

// The blocks, and how far the reader and each digest have come.
struct Ring {
  int fd = -1;
  std::array<std::unique_ptr<char[]>, kSlots> blocks;
  std::array<std::size_t, kSlots> lengths{};
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t produced = 0;        // blocks read
  std::vector<std::uint64_t> taken;  // blocks each digest thread has taken in
  bool finished = false;             // the reader is done, at the end or failed
  bool halted = false;               // the file was settled elsewhere: the reader stops
  std::optional<Failure> failure;

  std::uint64_t Slowest() const { return *std::min_element(taken.begin(), taken.end()); }
};

// Reads block `n` into the ring once the slowest digest has left room for
// it: its length, or 0 at the end of the file or at a failure, which the
// ring then keeps.
std::size_t ProduceBlock(Ring& ring, std::uint64_t n) {
  {
    std::unique_lock lock(ring.mutex);
    ring.changed.wait(lock, [&] { return ring.halted || n - ring.Slowest() < kSlots; });
    if (ring.halted) return 0;
  }
  Result<std::size_t> got = ReadSome(ring.fd, {ring.blocks[n % kSlots].get(), kVerifyBlockSize});
  const bool more = got && *got > 0;
  {
    std::lock_guard lock(ring.mutex);
    if (more) {
      ring.lengths[n % kSlots] = *got;
      ring.produced = n + 1;
    } else {
      if (!got) ring.failure = got.failure();
      ring.finished = true;
    }
  }
  ring.changed.notify_all();
  return more ? *got : 0;
}

// Ends the reading where the file was settled elsewhere (SettledElsewhere),
// as at its end: the reader stops before its next block.
bool Halted(Ring& ring, const FileProgress& progress) {
  if (!SettledElsewhere(progress)) return false;
  {
    std::lock_guard lock(ring.mutex);
    ring.halted = true;
    ring.finished = true;
  }
  ring.changed.notify_all();
  return true;
}

void Produce(Ring& ring) {
  for (std::uint64_t n = 0; ProduceBlock(ring, n) > 0; ++n) {
  }
}

// Reads every block, as Produce does, and takes each into `states` as
// digest thread 0 too: the calling thread's work where no thread is left
// for a reader of its own.
void ProduceAndConsume(Ring& ring, std::span<DigestState* const> states, FileProgress& progress) {
  for (std::uint64_t n = 0;; ++n) {
    const std::size_t length = ProduceBlock(ring, n);
    if (length == 0) return;
    for (DigestState* state : states) AddBytes(**state, {ring.blocks[n % kSlots].get(), length});
    CountRead(progress, length);
    if (progress.after_block) progress.after_block();
    {
      std::lock_guard lock(ring.mutex);
      ring.taken[0] = n + 1;
    }
    ring.changed.notify_all();
    if (Halted(ring, progress)) return;
  }
}

// Takes every block into `states`, as digest thread `index`.
void Consume(Ring& ring, std::size_t index, std::span<DigestState* const> states, FileProgress* progress) {
  for (std::uint64_t n = 0;; ++n) {
    std::size_t length;
    {
      std::unique_lock lock(ring.mutex);
      ring.changed.wait(lock, [&] { return ring.produced > n || ring.finished; });
      if (ring.produced <= n) return;
      length = ring.lengths[n % kSlots];
    }
    for (DigestState* state : states) AddBytes(**state, {ring.blocks[n % kSlots].get(), length});
    if (progress != nullptr) {
      CountRead(*progress, length);
      if (progress->after_block) progress->after_block();
    }
    {
      std::lock_guard lock(ring.mutex);
      ring.taken[index] = n + 1;
    }
    ring.changed.notify_all();
    if (progress != nullptr && Halted(ring, *progress)) return;
  }
}

// A digest thread's work: its index and its state.
struct Helper {
  Ring* ring;
  std::size_t index;
  DigestState* state;
  pthread_t thread{};
  void operator()() { Consume(*ring, index, {&state, 1}, nullptr); }
};

}  // namespace

std::optional<Status> DigestShared(int fd, std::span<DigestState> states, FileProgress& progress, std::size_t threads) {
  Ring ring;
  ring.fd = fd;
  for (auto& block : ring.blocks) {
    block.reset(new (std::nothrow) char[kVerifyBlockSize]);
    if (!block) return std::nullopt;
  }
  // Every state past the first gets a thread of its own where one can be
  // had; the calling thread takes the first, and any that got none.
  std::vector<DigestState*> own = {&states[0]};
  std::vector<Helper> helpers;
  helpers.reserve(states.size());
  ring.taken.assign(1, 0);
  for (std::size_t i = 1; i < states.size(); ++i) {
    ring.taken.push_back(0);
    helpers.push_back({&ring, ring.taken.size() - 1, &states[i]});
  }
  // The digests take the threads first: a second digest costs more than
  // the copy a reader saves. A thread left over, or the one thread of a
  // single digest, reads.
  std::size_t started = 0;
  for (Helper& helper : helpers) {
    if (started >= threads || !StartThread(helper.thread, helper)) break;
    ++started;
  }
  {
    std::lock_guard lock(ring.mutex);
    ring.taken.resize(1 + started);
  }
  for (std::size_t i = started; i < helpers.size(); ++i) own.push_back(helpers[i].state);
  if (started == threads && started > 0) {
    ProduceAndConsume(ring, own, progress);
    for (std::size_t i = 0; i < started; ++i) pthread_join(helpers[i].thread, nullptr);
    if (ring.failure) return Status(*ring.failure);
    return Status(Ok());
  }

  auto reader = [&ring] { Produce(ring); };
  pthread_t reader_thread;
  if (!StartThread(reader_thread, reader)) {
    {
      std::lock_guard lock(ring.mutex);
      ring.finished = true;
    }
    ring.changed.notify_all();
    for (std::size_t i = 0; i < started; ++i) pthread_join(helpers[i].thread, nullptr);
    return std::nullopt;
  }
  Consume(ring, 0, own, &progress);
  pthread_join(reader_thread, nullptr);
  for (std::size_t i = 0; i < started; ++i) pthread_join(helpers[i].thread, nullptr);
  if (ring.failure) return Status(*ring.failure);
  return Status(Ok());
}
