// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The digest of a stream less its white space at both ends, taken in as
// the stream arrives, in memory bounded by a constant whatever the stream's
// size. The result is exactly that of trimming the whole stream at once
// with TrimWhiteSpace and digesting what is left.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/result.h"
#include "base/tools.h"
#include "digest/digest.h"

// A white-space run this long or shorter is held back in memory until it
// is known whether more than white space follows it. A longer one that is
// one byte repeated (spaces, line feeds) is counted instead, and digested
// only if more follows it. Any other longer run goes into the digest at
// once, and a copy of the digest made where it began stands ready in case
// the stream ends inside it.
inline constexpr std::size_t kHeldRunLimit = 512;

struct TrimmedDigest {
  // The message so far: everything from the first character that is not
  // white space up to the last one, plus the open run once it grew long
  // and is not one byte repeated.
  DigestState live;
  // `live` as it was where the open run began; set only for a long run.
  DigestState before_run;
  // The open run of white space after the last other character, while
  // it is short.
  std::array<char, kHeldRunLimit> held{};
  std::size_t held_size = 0;
  // The open run once it grew long, while it is `repeated_count` copies of
  // the byte `repeated`; not in `live`.
  char repeated = 0;
  std::size_t repeated_count = 0;
  // The first bytes of a character that the last piece cut in two.
  std::array<char, 3> split{};
  std::size_t split_size = 0;
  // A character other than white space has been seen: the leading white
  // space is behind us.
  bool in_message = false;
};

// A fresh trimmed digest for `tool`.
Result<TrimmedDigest> StartTrimmed(const Tool& tool);

// Takes in the next piece of the stream, cut anywhere, also inside a
// character. Fails only where the digest library does (for want of
// memory).
Status AddTrimmed(TrimmedDigest& digest, std::string_view piece);

// Ends the stream and gives the hex digest of the trimmed message.
Result<std::string> FinishTrimmed(TrimmedDigest& digest);
