// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The digest of one listed file, held against the digest its line gives:
// its likeliest algorithm first, then, where that does not match, every
// other candidate at once in a second read.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "check/candidates.h"
#include "check/job.h"

// An open listed file: its descriptor, its size where it has one (a
// regular file), and whether it can be read a second time.
struct ListedFile {
  int fd;
  std::uint64_t size;
  bool rereadable;
};

// Opens the file a line names. What is neither a regular file nor a block
// device is refused before it is opened, so a FIFO never hangs the run and
// a device that acts on open is left alone.
Result<ListedFile> OpenListed(const std::string& path);

// How the candidates of a line are read: the first alone, then the rest
// together where it did not match; or all of them in one read.
enum class Reads { kLikelyFirst, kAllAtOnce };

// The name a list line gives standard input.
inline constexpr std::string_view kStandardInputName = "-";

// Reads the file at `path`, taken as written relative to the working
// directory ("-": standard input), and computes its digest with the first
// of `algorithms`; where that does not give `hex` (lowercase), reads it
// again for all the others (with kAllAtOnce: all of them in one read). The Match names the algorithm that gave `hex`,
// or none when every candidate was computed over a complete read and none
// did. What is neither a regular file nor a block device is refused before
// it is opened, so a FIFO never hangs the run and a device that acts on
// open is left alone; standard input, read once, takes every candidate in
// its one read. The Failure says why the file could not be read, with its
// errno (ENOENT: no such file). `block` is the caller's read buffer of
// kVerifyBlockSize bytes. With `spare_threads`, a large file's read and
// digests are spread over up to that many threads of their own, for cores
// that would otherwise idle.
Result<Match> VerifyFile(const std::string& path, std::span<const Algorithm> algorithms, std::string_view hex,
                         std::span<char> block, FileProgress& progress, std::size_t spare_threads, Reads reads);

// Puts the job's candidates in the order to try them, from what is known
// now: again just before the job runs, since earlier lines may have taught
// more meanwhile.
void OrderJob(Job& job);

// Whether the job's first candidate is more than a guess: its only one,
// or the one earlier lines matched.
bool FirstCandidateKnown(const Job& job);

// Gives the job an ENOMEM failure without allocating: what a worker does
// when memory has run out.
void SettleOutOfMemory(Job& job) noexcept;

// Gives the job its outcome, and remembers the algorithm that matched for
// the lines after it.
void SettleJob(Job& job, Result<Match> outcome);

// Digests the job's file into its outcome. Nothing may leave a worker
// thread by exception, and nothing allocates once memory has run out: want
// of memory is that file's failure, an ENOMEM without words, which the
// writer of the results words. `spare_threads`: how many threads a large
// file may start for its reading and digests.
void RunJob(Job& job, std::span<char> block, std::size_t spare_threads) noexcept;
