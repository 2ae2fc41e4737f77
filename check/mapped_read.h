// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A large file digested where its bytes lie, from a read-only mapping of
// the page cache, rather than copied out through read(). A file that
// shrinks while it is mapped is that file's read error, never a crash.
#pragma once

#include <cstdint>
#include <span>

#include "base/result.h"
#include "check/job.h"
#include "digest/digest.h"

// The address space one file's mapping holds at a time: windows keep it
// bounded whatever the file's size, and under an address-space limit a
// window that cannot be had is read instead.
inline constexpr std::uint64_t kMapWindow = 64u << 20;

// Whether a regular file of `size` bytes is digested from a mapping for
// `algorithms`: `alone` where it has idle cores beside it, rather than
// every core busy with files of their own.
bool MapsBetter(std::uint64_t size, std::span<const Algorithm> algorithms, bool alone);

// Whether `algorithm` digests faster than read() copies (xxHash, BLAKE3):
// alone on a file, it is fed best straight from the mapping, where a
// slower digest is fed best by a reader thread copying beside it.
bool OutrunsTheCopy(Algorithm algorithm);

// Bytes of a mapping, a block at a time, into the caller's state.
using MappedFeed = void (*)(void* context, std::span<const char> bytes);

// Feeds bytes [offset, offset + length) of `fd`, a regular file, to
// feed(context, ...) from mappings of them, a `window` at a time (it and
// `offset` multiples of the page size) and kVerifyBlockSize per call,
// counting them into `progress` and, where `calls_back`, calling its
// after_block. Gives the bytes fed: `length`, or fewer where a window
// could not be mapped (no address space left) or the read was settled
// elsewhere, for the caller to read the rest; or the failure of a file
// that shrank under the mapping, with words of its own, which leaves the
// state half-fed: drop it, never finish it.
[[nodiscard]] Result<std::uint64_t> FeedMapped(int fd, std::uint64_t offset, std::uint64_t length, MappedFeed feed,
                                               void* context, FileProgress& progress, bool calls_back,
                                               std::uint64_t window = kMapWindow);

// Whether the file at `fd` now ends before `end`.
bool ShrankBelow(int fd, std::uint64_t end);

// Whether the pieces of one file that threads read side by side are
// better mapped than read with pread: only on few cores, where the
// unmappings do not interrupt many others.
bool PiecesMapBetter();

// Feeds the first `size` bytes of `fd`, a regular file whose offset is 0,
// into every state from mappings of them, a `window` (a multiple of the
// page size) at a time, counting them into `progress` as they go. Where a
// window cannot be mapped (no address space left), it stops there, as it
// does at `size`: the offset is then left where it stopped, for the
// caller to read the rest, and what the file has grown by since it was
// looked at, as a reader would. A file that shrank under the mapping
// fails with words of its own, and its states are then half-fed: drop
// them, never finish them.
[[nodiscard]] Status DigestMapped(int fd, std::uint64_t size, std::span<DigestState> states, FileProgress& progress,
                                  std::uint64_t window = kMapWindow);
