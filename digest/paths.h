// Path cleaning on the text alone.
#pragma once

#include <string>
#include <string_view>

// Cleans `path` without looking at the file system: repeated slashes
// folded, "." elements dropped, ".." elements removed with the element
// before them (leading ".." kept on relative paths, dropped after the root),
// trailing slash removed except on "/", and "." for an empty result.
std::string CleanPath(std::string_view path);
