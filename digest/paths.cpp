// Placeholder until path cleaning lands.
#include "digest/paths.h"

std::string CleanPath(std::string_view path) { return path.empty() ? "." : std::string(path); }
