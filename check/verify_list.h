// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Verifying one checksum list: its lines are read in order, the files they
// name are digested by a few workers at once, and the results are written
// in the order of the list, as they would be one file at a time.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/output.h"
#include "base/tools.h"

// The name the verifier's diagnostics begin with.
inline constexpr std::string_view kCheckProgram = "ninesum-check";

struct CheckSettings {
  const Tool* forced = nullptr;  // --tool: the algorithm of lines that do not name one
  bool quiet = false;            // no OK lines
  bool status_only = false;      // no output at all but the per-file diagnostics
  bool strict = false;           // a malformed line fails the run
  bool warn = false;             // name each malformed line
  bool ignore_missing = false;   // a listed file that does not exist is passed over
};

// Verifies the list read from `fd`, which diagnostics call `list_name`,
// with one worker per core this process may run on, as long as a
// descriptor can be had for each. Writes the result lines and the list's
// warnings; returns what failed.
RunStatus VerifyList(int fd, std::string_view list_name, const CheckSettings& settings);
