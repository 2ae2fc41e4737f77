// The pattern language of one path element: "*" for any run of bytes, "?"
// for one character, bracket sets of characters with ranges and "^"
// negation, and backslash escapes.
#pragma once

#include <string_view>

// True when `text` holds any of the special bytes * ? [ and backslash; a
// string without them names itself.
bool IsPattern(std::string_view text);

// True when every set in `element` is closed and made of well-formed
// UTF-8 members, no hyphen or closing bracket stands where a member is
// due, and no backslash is the last byte.
bool IsWellFormedElement(std::string_view element);

// Whether `name` (one directory entry name) matches `element`. The element
// is cut at its asterisks into segments and each segment is placed once,
// at the first byte offset where it fits; a placed segment is never moved
// again, so the cost stays proportional to element size times name size.
// A malformed element matches nothing.
bool MatchPattern(std::string_view element, std::string_view name);
