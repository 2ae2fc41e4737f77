// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One read of a file for its likeliest candidate, raced by BLAKE3 on
// threads of its own (RacesBlake3 says when): the calling thread reads for
// the candidate as it would alone, while BLAKE3 is computed beside it,
// over the cores that would otherwise idle. Each stops the other where it
// settles the file: a match ends the other's reading at its next block.
// The outcome is that of both reads, or of the candidate's alone where it
// ended first without a failure (BLAKE3 is then left for a read of its
// own): the verdict depends on the file's bytes, never on which was
// quicker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "check/job.h"

// Files smaller than this are not raced: a thread's start would cost more
// than the read it races.
inline constexpr std::uint64_t kRaceMinimum = 1u << 20;

// What the two reads came to.
struct RacedRead {
  Result<Match> match;   // the candidate's or BLAKE3's match, a failure, or none
  std::size_t computed;  // 2: both were read; 1: the candidate alone, which ended first
};

// The likeliest candidate's read on the calling thread: its match, a
// failure, or none.
using CandidateRead = std::function<Result<Match>()>;

// Races `candidate` against BLAKE3 (against `hex`) on the file at `fd` of
// `size` bytes: `candidate` may use one of the `threads`, BLAKE3 the
// others, at idle priority (on the candidate's one where there are no
// others). `progress`, the file's, follows the candidate's read.
// `threads_done` is called on the calling thread as soon as BLAKE3 is
// done without a match, to give the cores back; where BLAKE3 matched it is
// not called, and the cores stay lent until the caller has settled the
// file, so that what the match teaches orders the files they take next.
// Nullopt where no thread could be had: nothing was read, and the caller
// reads alone.
std::optional<RacedRead> RaceBlake3(int fd, std::uint64_t size, std::string_view hex, std::size_t threads,
                                    FileProgress& progress, const CandidateRead& candidate,
                                    const std::function<void()>& threads_done);
