// Expansion of file operands, literal or pattern, into the file list.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t PatternDepthLimit = 10000;

// The file list for `operands`: every existing literal operand as typed and
// every path that a pattern operand matches, cleaned; sorted in byte order,
// without duplicates. Writes nothing and never fails as a whole.
std::vector<std::string> GetFileList(std::span<const std::string> operands);
