// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The digest of one listed file, held against the digest its line gives,
// for every algorithm the line may have been made with, in one read.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/tools.h"

// Bytes asked of each read: large, since a list's files are read whole and
// most of them lie in the page cache.
inline constexpr std::size_t kVerifyBlockSize = 256 * 1024;

enum class Verdict { kOk, kFailed, kMissing };

// How far the reading of one file has come, for a progress line.
struct FileProgress {
  std::atomic<std::uint64_t> done{0};
  std::atomic<std::uint64_t> size{0};
  // Called after each block by a caller that reads on the thread that
  // draws the progress line; empty for the workers.
  std::function<void()> after_block;
};

// Reads the file at `path`, taken as written relative to the working
// directory, and computes its digest with each of `algorithms`: kOk when
// one of them gives `hex` (lowercase), kFailed when none does, kMissing
// when there is no such file. What is neither a regular file nor a block
// device is refused before it is read, so a FIFO never hangs the run. The
// Failure says why the file could not be read; `block` is the caller's
// read buffer of kVerifyBlockSize bytes. With `share`, a large file's read
// and digests are spread over threads of their own, for cores that would
// otherwise idle.
Result<Verdict> VerifyFile(const std::string& path, std::span<const Algorithm> algorithms, std::string_view hex,
                           std::span<char> block, FileProgress& progress, bool share);
