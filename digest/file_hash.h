// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The file mode: one line "digest  path" per file of the expanded operands.
#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "base/output.h"
#include "base/tools.h"

inline constexpr std::size_t ReadBlockSize = 8192;

// Digests the file at `path` with `tool` and writes its line. Paths that
// cannot be opened and directories give no line and no word; a read that fails partway gives no line and a diagnostic.
RunStatus FileHash(const Tool& tool, const std::string& path);

// Expands `operands` and runs FileHash on each path of the file list.
RunStatus FileMode(const Tool& tool, std::span<const std::string> operands);
