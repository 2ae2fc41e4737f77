// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The digest layer: one small interface for all nine tools, with the
// library that computes the digests kept out of sight. A state is made
// fresh for a tool, fed bytes in any pieces, copied where a caller may want
// to go back to it, and finished into the lowercase hex text of its digest.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cmd/tools.h"

// Starts the digest library for this run: once, before anything is
// digested, and before any operand is opened, since the library reads a few
// files of its own while it starts. It is taken out of FIPS mode: these
// digests are checksums, not a security service, and a FIPS host must still
// give MD5. Then checks that `tool`'s digest can be computed. Returns the
// library's reason when something fails, empty otherwise.
std::string StartDigests(const Tool& tool);

struct Digest;  // opaque: lives in digest.cpp
struct DigestDeleter {
  void operator()(Digest* state) const;
};
using DigestState = std::unique_ptr<Digest, DigestDeleter>;

// A state, or the library's reason why there is none.
struct NewState {
  DigestState state;
  std::string error;  // empty exactly when `state` is set
};

// A fresh incremental state for `tool`.
NewState NewDigest(const Tool& tool);

// An independent state that has taken in what `source` has so far.
NewState CopyDigest(const Digest& source);

void AddBytes(Digest& state, std::span<const char> bytes);

// Finishes the state and returns its digest as hex text. The state takes
// no more bytes afterwards.
std::string FinishHex(Digest& state);

// Two lowercase hex digits per byte, most significant digit first.
std::string HexDigest(std::span<const unsigned char> digest);

// The hex digest of `message` for the tool named `tool_name`, computed in
// one call. The name must be one of ToolNames; `error` tells why there is
// no digest.
struct HexResult {
  std::string hex;
  std::string error;
};
HexResult StrHash(std::string_view tool_name, std::string_view message);
