// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/lane_jobs.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string>

#include "check/verify_file.h"
#include "digest/lanes.h"

namespace {

// A file in a lane: its job and its descriptor.
struct Slot {
  Job* job = nullptr;
  int fd = -1;
};

// The second read of a file whose likeliest algorithm did not match: all
// the other candidates at once, through libgcrypt.
Result<Match> ReadTheRest(Job& job, std::span<char> block) {
  const std::span<const Algorithm> rest(job.candidates.begin() + 1, job.candidates.end());
  return VerifyFile(job.entry->path, rest, job.entry->hex, block, job.progress, 0, Reads::kAllAtOnce);
}

// What the lanes' digest of a job's file came to.
Result<Match> Judge(Job& job, const Result<std::string>& hex, std::span<char> block) {
  if (!hex) return hex.failure();
  if (*hex == job.entry->hex) return Match(job.candidates.front());
  if (job.candidates.count > 1) return ReadTheRest(job, block);
  return Match();
}

}  // namespace

std::size_t LanesFor(Algorithm algorithm) {
  const std::size_t lanes = LaneCount(algorithm);
  return lanes <= kMaxLaneFiles ? lanes : 0;
}

// Measured per core with bench/lanes_probe: one lane digests about a
// third of what libgcrypt's single stream does for MD5, a sixth for SHA-1,
// a ninth for SHA-256 with the SHA extensions and a half for SHA-512.
// Half the lanes busy beats one stream for each of them, with room for
// the list's tail.
std::size_t LaneWorthwhile(Algorithm algorithm) { return (LanesFor(algorithm) + 1) / 2; }

bool RunJobsInLanes(Algorithm algorithm, std::size_t max_files, const LaneFeed& feed, std::span<char> block) noexcept {
  std::array<Slot, kMaxLaneFiles> slots;
  std::size_t open_files = 0;
  auto next = [&]() -> std::optional<LaneFile> {
    for (;;) {
      Job* job = feed.take(algorithm);
      if (job == nullptr) return std::nullopt;
      try {
        Result<ListedFile> file = OpenListed(job->entry->path);
        if (file) {
          std::size_t free = 0;
          while (slots[free].job != nullptr) ++free;
          slots[free] = {job, file->fd};
          ++open_files;
          return LaneFile{file->fd, free};
        }
        // Out of descriptors with lanes busy (another process may hold
        // some too): fewer lanes for now, not a failure.
        const int err = file.failure().err;
        if ((err == EMFILE || err == ENFILE) && open_files > 0 && feed.give_back(*job)) return std::nullopt;
        SettleJob(*job, file.failure());
      } catch (...) {
        SettleOutOfMemory(*job);
      }
      feed.finished(*job);
    }
  };
  auto done = [&](std::size_t tag, Result<std::string> hex) {
    Slot slot = slots[tag];
    slots[tag] = {};
    --open_files;
    close(slot.fd);
    try {
      SettleJob(*slot.job, Judge(*slot.job, hex, block));
    } catch (...) {
      SettleOutOfMemory(*slot.job);
    }
    feed.finished(*slot.job);
  };
  try {
    return static_cast<bool>(DigestFilesInLanes(algorithm, next, done, max_files));
  } catch (...) {
    // The lanes' start-up alone allocates outside the callbacks.
    return false;
  }
}
