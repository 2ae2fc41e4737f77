// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The link installer: one hard link to the running executable per tool.
#pragma once

#include <string_view>

#include "base/output.h"

// Creates in `directory` a hard link named after each tool of ToolNames, in
// table order, to the running executable, and reports each outcome on
// standard output. Silent when the directory cannot be resolved.
RunStatus InstallShortcut(std::string_view directory);
