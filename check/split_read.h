// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One large file's BLAKE3 on several cores, as b3sum digests one: the
// file is cut into pieces of a power-of-two number of chunks, each a
// complete subtree of the tree BLAKE3 hashes. Every thread takes the next
// piece, reads it with pread into a buffer of its own (no shared cursor),
// or on few cores digests it from a mapping of its own (PiecesMapBetter),
// to its chaining value; the calling thread then takes the
// values in order and reads on from the end of the last whole piece to the
// end of the file, as the single stream would.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"
#include "check/job.h"

// Files smaller than this are read on the single stream: below it the
// threads' start costs more than they save.
inline constexpr std::uint64_t kSplitReadMinimum = 8u << 20;

// The hex BLAKE3 digest of the file at `fd`, whose size was `size`, read
// by up to `threads` threads beside the calling one; `block` is the calling
// thread's read buffer. Nullopt when that cannot be had (the threads or
// their buffers), or when a piece ended early because the file shrank:
// the caller then reads it on the single stream, from the descriptor's
// position, which this leaves as it was. Else the digest, or the failure
// of a read. Where `cancel` is given and turns true, the threads stop at
// their next piece and the answer is nullopt.
[[nodiscard]] std::optional<Result<std::string>> Blake3Split(int fd, std::uint64_t size, std::span<char> block,
                                                             FileProgress& progress, std::size_t threads,
                                                             const std::atomic<bool>* cancel = nullptr);

// The hex BLAKE3 digest of the file at `fd` from its start to its end,
// read with pread (the descriptor's offset stays where it is), split over
// up to `threads` threads beside the calling one where that can be had and
// on the calling thread alone otherwise. Nullopt only where `cancel` turned
// true first.
[[nodiscard]] std::optional<Result<std::string>> Blake3OfFile(int fd, std::uint64_t size, std::span<char> block,
                                                              FileProgress& progress, std::size_t threads,
                                                              const std::atomic<bool>& cancel);
