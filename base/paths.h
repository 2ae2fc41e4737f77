// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Path helpers: cleaning on the text alone, and the one directory check
// that expansion and installation share.
#pragma once

#include <string>
#include <string_view>

// Cleans `path` without looking at the file system: repeated slashes
// folded, "." elements dropped, ".." elements removed with the element
// before them (leading ".." kept on relative paths, dropped after the root),
// trailing slash removed except on "/", and "." for an empty result.
std::string CleanPath(std::string_view path);

// True when `path`, symbolic links followed, names a directory.
bool IsDirectory(const std::string& path);
