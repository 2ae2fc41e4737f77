// Quoting of a value in an error message, as the %q verb shows it.
#pragma once

#include <string>
#include <string_view>

// `value` in double quotes, with escapes for quotes, backslashes, control
// characters, invalid UTF-8 bytes and characters that are not printable.
std::string QuoteValue(std::string_view value);
