// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Expansion of file operands, literal or pattern, into the file list.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "digest/pattern.h"

// An operand fails to expand once this many slashes follow its first
// element that holds a special character, which bounds the work one
// operand can ask for.
inline constexpr std::size_t PatternDepthLimit = 10000;

// The file list for `operands`: every existing literal operand as typed and
// every path that a pattern operand matches, cleaned; sorted in byte order,
// without duplicates. Writes nothing and never fails as a whole. Memory
// follows the distinct paths, not the operands times their matches.
std::vector<std::string> GetFileList(std::span<const std::string> operands);

// The paths one operand stands for, in the order found: the operand itself
// when it is literal and something exists under that name, otherwise each
// matching path, cleaned. `depth` is the nesting at which the operand is
// taken (0 for an operand as given); nullopt when the operand is malformed
// or reaches PatternDepthLimit, in which case it contributes nothing.
std::optional<std::vector<std::string>> ExpandPattern(std::string_view pattern, std::size_t depth);

// `paths` with every entry of `directory` appended whose name matches
// `element` (compiled once for all the directories of one level), each as the cleaned directory, a slash and the name,
// in byte order of the names. A directory that cannot be reached, is not a directory or cannot be opened adds nothing;
// a listing that breaks off adds the matches among the names read before.
std::vector<std::string> MatchDirectory(const std::string& directory, const CompiledElement& element,
                                        std::vector<std::string> paths);
