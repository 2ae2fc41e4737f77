// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The file mode: one line "digest  path" per file of the expanded operands.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "cmd/output.h"

inline constexpr std::size_t ReadBlockSize = 8192;

// Digests the file at `path` with the tool named `tool_name` and writes its
// line. Paths that cannot be opened and directories give no line and no
// word; a read that fails partway gives no line and a diagnostic.
RunStatus FileHash(std::string_view tool_name, const std::string& path);

// Expands `operands` and runs FileHash on each path of the file list.
RunStatus FileMode(std::string_view tool_name, std::span<const std::string> operands);
