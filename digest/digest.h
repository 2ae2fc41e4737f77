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

#include "base/result.h"
#include "base/tools.h"

// Starts the digest library for this run: once, before anything is
// digested, and before any operand is opened, since the library reads a few
// files of its own while it starts. It is taken out of FIPS mode: these
// digests are checksums, not a security service, and a FIPS host must still
// give MD5. Then checks that `tool`'s digest can be computed. Where the
// library would end the process by abort() as it starts (an allocation
// inside it that fails), it ends instead with one diagnostic under
// `program`'s name and status 1.
Status StartDigests(const Tool& tool, std::string_view program);

struct Digest;  // opaque: lives in digest.cpp
struct DigestDeleter {
  void operator()(Digest* state) const;
};
using DigestState = std::unique_ptr<Digest, DigestDeleter>;

// A fresh incremental state for `algorithm`.
Result<DigestState> NewDigest(Algorithm algorithm);

// An independent state that has taken in what `source` has so far.
Result<DigestState> CopyDigest(const Digest& source);

void AddBytes(Digest& state, std::span<const char> bytes);

// Finishes the state and returns its digest as hex text, never empty. The
// state takes no more bytes afterwards.
Result<std::string> FinishHex(Digest& state);

// Two lowercase hex digits per byte, most significant digit first.
std::string HexDigest(std::span<const unsigned char> digest);

// Reference: the hex digest of `message` for the tool named `tool_name`,
// computed in one call over the whole buffer. The tests hold the streaming
// digests against it; the name must be one of ToolNames.
Result<std::string> StrHash(std::string_view tool_name, std::string_view message);
