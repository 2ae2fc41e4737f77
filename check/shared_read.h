// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One read of a file shared out over idle cores: a reader thread fills a
// small ring of blocks, and each digest takes every block on a thread of
// its own. A large file then costs its slowest digest rather than the sum
// of its digests and its reads, which matters where a list has fewer files
// than the machine has cores (a single large download, a list's tail).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/result.h"
#include "check/job.h"
#include "digest/digest.h"

// Files smaller than this are read on the calling thread alone: starting
// threads would cost more than they save.
inline constexpr std::uint64_t kSharedReadMinimum = 8u << 20;

// Feeds the whole of `fd` into every state: the first state on the calling
// thread, each further one on a thread of its own while `threads` (at
// least 1) allow, and the reading on a thread of its own where one is left
// (else on the calling thread, between its digests); the calling thread
// takes the states left over. Nullopt when the threads or their buffers cannot be
// had; the caller then reads alone. Otherwise Ok, or the read's failure.
[[nodiscard]] std::optional<Status> DigestShared(int fd, std::span<DigestState> states, FileProgress& progress,
                                                 std::size_t threads);
