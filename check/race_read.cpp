// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/race_read.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <new>

#include "check/split_read.h"
#include "check/threads.h"

namespace {

// BLAKE3's side: a thread of its own, which splits the file over the
// others where it is large enough.
struct Rival {
  int fd = -1;
  std::uint64_t size = 0;
  std::string_view hex;
  std::size_t helpers = 0;
  std::unique_ptr<char[]> block;
  // Its own: the progress line follows the candidate's read, and BLAKE3's
  // bytes are not the run's rate.
  FileProgress progress;
  std::atomic<bool> cancel{false};   // the candidate's read ended first: BLAKE3 stops
  std::atomic<bool> matched{false};  // BLAKE3 matched: the candidate's read ends
  std::atomic<bool> done{false};
  std::optional<Result<std::string>> digest;  // nullopt: cancelled
  pthread_t thread{};

  void operator()() {
    // Idle priority, which the threads it starts inherit: BLAKE3 takes only
    // what the candidate's read leaves of the cores, never slowing it.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    try {
      digest = Blake3OfFile(fd, size, {block.get(), kVerifyBlockSize}, progress, helpers, cancel);
    } catch (...) {
      // Only want of memory throws here; a Failure of empty strings takes none.
      digest.emplace(Failure{{}, {}, ENOMEM});
    }
    if (digest && *digest && **digest == hex) matched.store(true);
    done.store(true);
  }
};

// What the candidate's thread keeps of the race: one pointer to it is
// all that its hook after each block holds, which std::function keeps in
// place, without allocating.
struct Watch {
  Rival* rival;
  std::function<void()> after_block;  // the file's own, called first
  const std::function<void()>* threads_done;
  bool given_back = false;

  // The cores go back as soon as BLAKE3 is done without a match.
  void GiveBack() {
    if (given_back) return;
    given_back = true;
    if (*threads_done) (*threads_done)();
  }
  void AfterBlock() {
    if (after_block) after_block();
    if (rival->done.load() && !rival->matched.load()) GiveBack();
  }
};

RacedRead Outcome(Result<Match> candidate, const Rival& rival) {
  if (candidate && *candidate) return {std::move(candidate), rival.digest ? 2u : 1u};
  if (rival.matched.load()) return {Match(Algorithm::kBlake3), 2};
  if (!candidate) return {std::move(candidate), 2};
  if (!rival.digest) return {Match(), 1};
  if (!*rival.digest) return {rival.digest->failure(), 2};
  return {Match(), 2};
}

}  // namespace

std::optional<RacedRead> RaceBlake3(int fd, std::uint64_t size, std::string_view hex, std::size_t threads,
                                    FileProgress& progress, const CandidateRead& candidate,
                                    const std::function<void()>& threads_done) {
  if (threads == 0) return std::nullopt;
  Rival rival;
  rival.fd = fd;
  rival.size = size;
  rival.hex = hex;
  // One of the threads reads for the candidate (a reader beside a slow
  // digest); BLAKE3 takes the rest, or shares that one's core.
  rival.helpers = threads >= 2 ? threads - 2 : 0;
  rival.block.reset(new (std::nothrow) char[kVerifyBlockSize]);
  if (!rival.block || !StartThread(rival.thread, rival)) return std::nullopt;
  // Nothing from here to the join throws but the candidate's read, which
  // is caught: the thread holds `rival` until then.
  Watch watch{&rival, std::move(progress.after_block), &threads_done};
  progress.after_block = [w = &watch] { w->AfterBlock(); };
  progress.settled_elsewhere = &rival.matched;
  std::optional<Result<Match>> read;
  try {
    read = candidate();
  } catch (...) {
    read.emplace(Failure{{}, {}, ENOMEM});
  }
  progress.settled_elsewhere = nullptr;
  progress.after_block = std::move(watch.after_block);
  // A match settles the file. A miss before BLAKE3 is done leaves BLAKE3
  // to a read of its own, at the usual priority: an idle-priority thread on
  // a busy machine might otherwise take its time. Only a failed read waits
  // for BLAKE3, whose match would still settle the file.
  if ((*read && **read) || (*read && !rival.done.load())) rival.cancel.store(true);
  pthread_join(rival.thread, nullptr);
  if (!rival.matched.load()) watch.GiveBack();
  return Outcome(std::move(*read), rival);
}
