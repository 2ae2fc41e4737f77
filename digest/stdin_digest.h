// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The standard-input mode: digest all of standard input less the white
// space at both ends, as it arrives, and print the digest at its end.
#pragma once

#include <cstddef>

#include "base/output.h"
#include "base/tools.h"

// Bytes asked of each read of standard input. Larger reads than the file
// mode's pay off here: a pipe hands over what its writer has put in, and a
// regular file on standard input is read in fewer calls.
inline constexpr std::size_t StdinBlockSize = 128 * 1024;

// Prints the digest of trimmed standard input for `tool`. An input that
// cannot be read gives no digest line, a diagnostic and a failed status.
RunStatus StdinDigest(const Tool& tool);
