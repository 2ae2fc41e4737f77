// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Quoting of a value in an error message, as the %q verb shows it, and of
// a file name in a diagnostic where it would otherwise mislead.
#pragma once

#include <string>
#include <string_view>

// `value` in double quotes, with escapes for quotes, backslashes, control
// characters, invalid UTF-8 bytes and characters that are not printable.
std::string QuoteValue(std::string_view value);

// `name` as it is when every character shows as itself; else QuoteValue of
// it, so that a line feed cannot split a diagnostic in two and an escape
// sequence cannot reach the terminal.
std::string QuoteNameIfNeeded(std::string_view name);
