// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Trimming of standard input: Unicode white space removed from both ends.
#pragma once

#include <string_view>

// True for the 25 code points of Unicode's White_Space property.
bool IsWhiteSpace(char32_t code_point);

// `input` less its leading white-space characters. Runs of ASCII white
// space are skipped without decoding them.
std::string_view TrimLeadingWhiteSpace(std::string_view input);

// `input` less its trailing white-space characters, each the well-formed
// sequence that ends exactly where the input ends. Runs of ASCII white
// space are skipped without decoding them.
std::string_view TrimTrailingWhiteSpace(std::string_view input);

// `input` less its leading white-space characters, then less its trailing
// ones. Characters are well-formed UTF-8 sequences; any other byte is a
// character of its own that is never white space. The result is a view
// into `input`. The reference the two scans above are tested against: it
// decodes every character, with no fast path.
std::string_view TrimWhiteSpace(std::string_view input);
