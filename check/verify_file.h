// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The reading of one listed file on the single stream, held against the
// digest its line gives: one read per call, for the candidates the job
// says are next (NextReadOf), through the descriptor the job keeps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "check/candidates.h"
#include "check/job.h"

// Opens the file a line names. What is neither a regular file nor a block
// device is refused before it is opened, so a FIFO never hangs the run and
// a device that acts on open is left alone. `look`, where given, is a look
// at `path` made already (by the writer of the results), not made again.
Result<ListedFile> OpenListed(const std::string& path, const std::optional<FileLook>& look = std::nullopt);

// The name a list line gives standard input.
inline constexpr std::string_view kStandardInputName = "-";

// Reads the job's file once for the candidates of NextReadOf(job), opening
// it first where no read has, and rewinding it where one has, then judges
// what that came to (Judge): the job is settled, or reads again. Standard
// input ("-"), read once, takes every candidate in its one read. Nothing
// leaves by exception, and nothing allocates once memory has run out:
// want of memory is that file's failure, an ENOMEM without words, which
// the writer of the results words. `block` is the caller's read buffer of
// kVerifyBlockSize bytes. With `spare_threads`, a large file's read and
// digests are spread over up to that many threads of their own, for cores
// that would otherwise idle; where a first read is raced against BLAKE3
// on them (RacesBlake3), `spare_done` is called on this thread once
// BLAKE3 is done without a match, to give those cores back before the
// read ends.
void ReadJob(Job& job, std::span<char> block, std::size_t spare_threads,
             const std::function<void()>& spare_done = {}) noexcept;

// Reads the job's file until it is settled, on the calling thread.
void RunJob(Job& job, std::span<char> block, std::size_t spare_threads,
            const std::function<void()>& spare_done = {}) noexcept;
