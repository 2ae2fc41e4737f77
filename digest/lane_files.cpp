// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/lane_files.h"

#include <algorithm>

#include "base/descriptor.h"

namespace {

// One call of DigestFilesInLanes: the lanes and the file each one reads.
struct FileRun {
  LaneSet& set;
  const NextLaneFile& next;
  const LaneFileDone& done;
  const LaneHooks& hooks;
  LaneFile files[kMaxLanes] = {};
  bool more = true;  // whether `next` may still hand out a file
};

// Gives an idle lane the next file; false when none is left.
bool StartNextFile(FileRun& run, std::size_t lane) {
  if (!run.more) return false;
  std::optional<LaneFile> file = run.next();
  if (!file) {
    run.more = false;
    return false;
  }
  run.files[lane] = *file;
  StartLane(run.set, lane);
  return true;
}

// Brings a lane to where it holds a block to digest: an idle lane takes
// the next file, an open one reads until it holds a block or its file
// ends. A lane that stays idle has no file left to take.
void FeedLane(FileRun& run, std::size_t lane) {
  for (;;) {
    const LaneState state = StateOfLane(run.set, lane);
    if (state == LaneState::kIdle) {
      if (!StartNextFile(run, lane)) return;
      continue;
    }
    if (state != LaneState::kOpen || LaneBlocks(run.set, lane) > 0) return;
    const ReadCount got = ReadSomeBytes(run.files[lane].fd, LaneSpace(run.set, lane));
    if (got.err != 0) {
      DropLane(run.set, lane);
      run.done(LaneOutcome{run.files[lane].tag, got.err, {}});
    } else if (got.bytes == 0) {
      EndLane(run.set, lane);
    } else {
      FillLane(run.set, lane, got.bytes);
      if (run.hooks.read) run.hooks.read(run.files[lane].tag, got.bytes);
    }
  }
}

// Once no file is left to take, the files still being read may do better
// on the single stream than in lanes that run mostly empty: the caller's
// rule decides, from their loads, and those that leave are handed back.
void OfferToLeave(FileRun& run, std::size_t width) {
  if (run.more || !run.hooks.leave) return;
  // A file read to its size is all but done: it stays.
  auto unread = [&](std::size_t lane) {
    const std::uint64_t size = run.files[lane].size;
    return StateOfLane(run.set, lane) == LaneState::kOpen && (size == 0 || LaneMessageLength(run.set, lane) < size);
  };
  LaneLoad loads[kMaxLanes];
  std::size_t open = 0;
  for (std::size_t lane = 0; lane < width; ++lane) {
    if (unread(lane)) loads[open++] = {LaneMessageLength(run.set, lane), run.files[lane].size};
  }
  if (open == 0 || !run.hooks.leave({loads, open}, width)) return;
  for (std::size_t lane = 0; lane < width; ++lane) {
    if (!unread(lane)) continue;
    DropLane(run.set, lane);
    run.hooks.left(run.files[lane].tag);
  }
}

// Digests the blocks the lanes hold, counting them for the caller.
std::size_t Compress(FileRun& run, std::size_t width) {
  std::size_t busy = 0;
  for (std::size_t lane = 0; lane < width; ++lane) busy += LaneBlocks(run.set, lane) > 0 ? 1 : 0;
  const std::size_t blocks = CompressLanes(run.set);
  if (run.hooks.stats != nullptr) {
    run.hooks.stats->blocks += blocks * busy;
    if (busy == 1) run.hooks.stats->lonely_blocks += blocks;
  }
  return blocks;
}

Status RunFiles(Algorithm algorithm, LanePath path, const NextLaneFile& next, const LaneFileDone& done,
                std::size_t read_bytes, std::size_t max_files, const LaneHooks& hooks) {
  if (max_files == 0) return Failure{"no descriptor for a lane", {}};
  Result<LaneSetPtr> set = NewLaneSet(algorithm, path, read_bytes);
  if (!set) return set.failure();
  FileRun run{**set, next, done, hooks};
  const std::size_t width = std::min(LaneWidth(run.set), max_files);
  for (;;) {
    for (std::size_t lane = 0; lane < width; ++lane) FeedLane(run, lane);
    // Every lane now holds a block or has no file left.
    OfferToLeave(run, width);
    const std::size_t blocks = Compress(run, width);
    // A BLAKE3 lane may finish without a block to digest: a file of one chunk or less.
    std::size_t finished = 0;
    for (std::size_t lane = 0; lane < width; ++lane) {
      if (StateOfLane(run.set, lane) == LaneState::kFinished) {
        const LaneDigest digest = TakeLaneDigest(run.set, lane);
        run.done(LaneOutcome{run.files[lane].tag, 0, digest.Bytes()});
        ++finished;
      }
    }
    if (blocks == 0 && finished == 0) return Ok();
  }
}

}  // namespace

Status DigestFilesInLanes(Algorithm algorithm, LanePath path, const NextLaneFile& next, const LaneFileDone& done,
                          std::size_t read_bytes, const LaneHooks& hooks) {
  return RunFiles(algorithm, path, next, done, read_bytes, kMaxLanes, hooks);
}

Status DigestFilesInLanes(Algorithm algorithm, const NextLaneFile& next, const LaneFileDone& done,
                          std::size_t max_files, const LaneHooks& hooks) {
  if (LanesFor(algorithm).lanes == 0) return Failure{"no lane path for this digest here", {}};
  return RunFiles(algorithm, ChosenLanePath(), next, done, kLaneReadBytes, max_files, hooks);
}
