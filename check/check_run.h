// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The verifier as a whole: its command line, every list in turn, and the
// exit status.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/output.h"
#include "check/check_options.h"

// Verifies the lists that `settings` names (none, or "-", is standard
// input), each in turn. A list that cannot be opened is reported and passed
// over.
[[nodiscard]] RunStatus CheckLists(const CheckSettings& settings);

// The program: `args` parsed, then help, the version or the lists; the
// exit status.
int RunCheck(std::string_view program, std::span<const std::string_view> args);
