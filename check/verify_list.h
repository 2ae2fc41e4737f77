// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Verifying one checksum list: its lines are read in order, the files they
// name are digested by a few workers at once, and the results are written
// in the order of the list, as they would be one file at a time.
#pragma once

#include <string_view>

#include "base/output.h"
#include "check/check_options.h"

// Where a list comes from: its descriptor, the name diagnostics call it
// by, and whether it is standard input (whose lines then cannot name "-").
struct ListSource {
  int fd;
  std::string_view name;
  bool is_standard_input;
};

// Verifies the list, with one worker per core this process may run on, as
// long as a descriptor can be had for each. Writes the result lines and the
// list's warnings; returns what failed.
RunStatus VerifyList(const ListSource& list, const CheckSettings& settings);
