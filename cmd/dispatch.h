// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The main logic: picks one mode for the run and the tool it uses.
#pragma once

#include <string_view>

#include "base/output.h"
#include "cmd/options.h"

struct DispatchResult {
  RunStatus status;
  std::string_view name = "ninesum";  // the selected tool, for diagnostics
};

// Runs maker information, the link installer, the file digests or the
// standard-input digest, in that order of precedence. The tool comes from
// the executable's own name, else from the first operand (then removed);
// without one the run ends silently.
DispatchResult Dispatch(Options options);
