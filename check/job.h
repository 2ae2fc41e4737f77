// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One line of a checksum list on its way to its result, and its life:
// read ahead by the writer, ordered (its candidates put in the order to
// try them), read once or more through one descriptor, settled (its
// outcome set), done (handed back to the writer, which alone reads the
// outcome after that). Every step of that life is a function of this file.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <sys/types.h>

#include "base/result.h"
#include "check/candidates.h"
#include "check/device_turns.h"
#include "check/list_line.h"

// Bytes asked of each read: large, since a list's files are read whole and
// most of them lie in the page cache.
inline constexpr std::size_t kVerifyBlockSize = 256 * 1024;

// What a listed file came to when it was read to its end: the algorithm
// whose digest matched the line, or none.
using Match = std::optional<Algorithm>;

// How far the reading of one file has come, for a progress line.
struct FileProgress {
  std::atomic<std::uint64_t> done{0};
  // The file's size (ListedFile::size), for the thread that draws the
  // line while a worker opens the file; set with it (HoldFile).
  std::atomic<std::uint64_t> size{0};
  // Bytes read by the whole run, for its rate; may be null.
  std::atomic<std::uint64_t>* run_total = nullptr;
  // How many times the file has been read from its start: more than one
  // when its likeliest algorithm did not match.
  std::atomic<unsigned> reads{0};
  // Called after each block by a caller that reads on the thread that
  // draws the progress line; empty for the workers.
  std::function<void()> after_block;
  // Set while another read of the file races this one: once it is true,
  // the other has settled the file, and this read ends at its next block.
  const std::atomic<bool>* settled_elsewhere = nullptr;
};

// Counts `bytes` as read, for the file and the run.
void CountRead(FileProgress& progress, std::uint64_t bytes);

// Whether a read racing another should end now (settled_elsewhere).
bool SettledElsewhere(const FileProgress& progress);

// What a list tells about the algorithms of its untagged lines, shared by
// all of its jobs.
struct ListHints {
  AlgorithmSet named;                         // what the list's own name points at
  const LackingAlgorithm* lacking = nullptr;  // the algorithm we lack that it points at
  bool sfv = false;                           // an SFV list, by its name or its first line
  MatchMemory matched;
  // Set once a line has had its first read raced against BLAKE3
  // (RacesBlake3): one race a list, where its algorithm is still a guess.
  std::atomic<bool> raced{false};
};

// What a look at a listed file by its name (stat) saw: enough to refuse it
// unopened, or to open it without looking again, and to tell its device.
struct FileLook {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
};

// An open listed file: its descriptor, its size where it has one (a
// regular file), and whether it can be read a second time.
struct ListedFile {
  int fd = -1;
  std::uint64_t size = 0;
  bool rereadable = false;
};

// One line of the list on its way to its result.
struct Job {
  std::size_t line_number = 0;
  std::optional<ListEntry> entry;  // nullopt: the line is malformed, or of `lacking`
  // The algorithm we lack that the line is of (by its tag, or the list's
  // name): the line is not verified, and not called malformed.
  const LackingAlgorithm* lacking = nullptr;
  bool signed_part = false;  // inside the signed part of a clearsigned list
  CandidateList candidates;  // in the order to try them, as last put (OrderJob)
  ListHints* hints = nullptr;
  FileProgress progress;
  // The file, once opened: every read of it goes through this one
  // descriptor, so that a second read sees the file the first one saw,
  // whatever happens to its name meanwhile. Closed when the job settles.
  ListedFile file;
  // Candidates already computed, from the front of `candidates`.
  std::size_t tried = 0;
  // Read on the single stream, not in lanes: set where the lanes stopped
  // paying for this file.
  bool single_stream = false;
  // The writer's look at the file, where it made one: the file is then
  // opened without another, so that each file is looked up once.
  std::optional<FileLook> look;
  // For a file on a spinning disk: its place there (a PlaceKey: its first
  // extent's offset, or its inode number), and its turn at its device
  // (look->device); `turns` is null for any other file.
  DeviceTurns* turns = nullptr;
  std::uint64_t place = 0;
  std::uint64_t turn = 0;
  std::optional<Result<Match>> outcome;  // set once the file is digested
  std::atomic<bool> done{false};
};

// Puts the job's candidates in the order to try them, from what is known
// now: again just before the job's first read, since earlier lines may
// have taught more meanwhile. A job whose reading has begun keeps its order.
void OrderJob(Job& job);

// The device whose turns a file on a spinning disk takes; 0 for any other.
dev_t TurnDevice(const Job& job);

// Gives the job the file it has opened, to keep until it settles.
void HoldFile(Job& job, const ListedFile& file);

// Whether the job's first candidate is more than a guess: its only one,
// or one earlier lines matched.
bool FirstCandidateKnown(const Job& job);

// The candidates the job's next read computes: the likeliest alone first;
// after it, a tier at a time: those that earlier lines of the list
// matched, those its name points at, the quick common ones, the other
// common ones, the rare ones. All
// of them at once for a file that cannot be read twice.
std::span<const Algorithm> NextReadOf(const Job& job);

// Whether the job's first read races its likeliest candidate against
// BLAKE3, the one after it, on cores that would otherwise idle: a 64-digit
// line of a list that has not yet shown its algorithm, whose name points
// at neither, and whose first race this would be. SHA-256 lists are the
// common ones, so SHA-256 is tried first; but b3sum's lists look the same,
// and BLAKE3 over idle cores settles a large file long before SHA-256's
// one core does, where it matches.
bool RacesBlake3(const Job& job);

// Whether the job is between two reads of its file: read, not matched,
// and with candidates left.
bool ReadsAgain(const Job& job);

// Notes what a read of the job's file for `computed` candidates (those of
// NextReadOf) came to: a match, or a failure, settles the job, and so does
// a mismatch with no candidate left; else the job reads again.
void Judge(Job& job, std::size_t computed, Result<Match> outcome);

// Gives the job its outcome, closes its file, and remembers the algorithm
// that matched for the lines after it.
void SettleJob(Job& job, Result<Match> outcome);

// Gives the job an ENOMEM failure without allocating: what a worker does
// when memory has run out.
void SettleOutOfMemory(Job& job) noexcept;

// Hands a settled job to the writer; the job is not touched again by the
// thread that calls this. Sequentially consistent, with the waits of
// WorkerPool::WaitFor.
void MarkDone(Job& job);
bool IsDone(const Job& job);
