// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The verifier's main logic: every list in turn, then the exit status.
#pragma once

#include <span>
#include <string>

#include "base/output.h"
#include "check/verify_list.h"

// Verifies the lists named by `lists` (none, or "-", is standard input),
// each in turn. A list that cannot be opened is reported and passed over.
RunStatus CheckLists(std::span<const std::string> lists, const CheckSettings& settings);
