// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The pattern language of one path element: "*" for any run of bytes, "?"
// for one character, bracket sets of characters with ranges and "^"
// negation, and backslash escapes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// True when `text` holds any of the special bytes * ? [ and backslash; a
// string without them names itself.
bool IsPattern(std::string_view text);

// Code points from `low` to `high`, both included.
struct CodePointRange {
  char32_t low;
  char32_t high;
};

// One construct of a segment body, ready to be matched without looking at
// the element's text again.
struct Construct {
  enum class Kind { kBytes, kAnyCharacter, kSet };
  Kind kind = Kind::kBytes;
  std::string bytes;  // kBytes: a run of plain and escaped bytes, never empty
  // kSet: sorted, none empty, none overlapping or touching another, so that
  // one binary search decides membership; `negated` applies afterwards.
  std::vector<CodePointRange> ranges;
  bool negated = false;
};

// A run of asterisks (perhaps none) and the constructs up to the next one.
struct ElementSegment {
  bool starred = false;
  std::vector<Construct> body;
};

// An element parsed once: its segments in order. The empty element has none.
struct CompiledElement {
  std::vector<ElementSegment> segments;
};

// The element's constructs, or nullopt when it is malformed: a set not
// closed, a member not well-formed UTF-8, a hyphen or closing bracket where
// a member is due, or a backslash as the last byte.
std::optional<CompiledElement> CompileElement(std::string_view element);

// Whether `name` (one directory entry name) matches the element. Each
// segment is placed once, at the first byte offset where it fits; a placed
// segment is never moved again, so the cost stays proportional to element
// size times name size.
bool MatchCompiled(const CompiledElement& element, std::string_view name);

// True when CompileElement accepts `element`.
bool IsWellFormedElement(std::string_view element);

// Reference: CompileElement and MatchCompiled in one call, for the tests;
// a malformed element matches nothing. The product keeps the compiled
// element, which matching many names needs.
bool MatchPattern(std::string_view element, std::string_view name);
