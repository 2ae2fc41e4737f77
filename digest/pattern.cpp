// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/pattern.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/utf8.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character of a name. A byte that does not begin a well-formed UTF-8
// sequence is a character of its own, so every name can be matched.
Utf8Char NameCharacter(std::string_view name, std::size_t pos) {
  Utf8Char c = DecodeUtf8(name.substr(pos));
  return c.length != 0 ? c : Utf8Char{kReplacementCharacter, 1};
}

// The set member at `pos`: one well-formed character, possibly behind a
// backslash. Length 0 when no member can stand there: the element ends, an
// unescaped hyphen or closing bracket is in the way, or the bytes are not
// UTF-8.
Utf8Char SetMember(std::string_view element, std::size_t pos) {
  if (pos >= element.size() || element[pos] == '-' || element[pos] == ']') return {0, 0};
  if (element[pos] != '\\') return DecodeUtf8(element.substr(pos));
  Utf8Char escaped = DecodeUtf8(element.substr(pos + 1));
  if (escaped.length == 0) return escaped;
  return {escaped.code_point, escaped.length + 1};
}

// Sorts the ranges, drops the empty ones ([z-a]) and joins those that
// overlap or touch, so that a lookup needs look at one range only.
std::vector<CodePointRange> MergeRanges(std::vector<CodePointRange> ranges) {
  std::erase_if(ranges, [](CodePointRange r) { return r.low > r.high; });
  std::sort(ranges.begin(), ranges.end(), [](CodePointRange a, CodePointRange b) { return a.low < b.low; });
  std::vector<CodePointRange> merged;
  for (CodePointRange r : ranges) {
    if (!merged.empty() && r.low <= merged.back().high + 1) {
      merged.back().high = std::max(merged.back().high, r.high);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

// Reads the set whose opening bracket is at `pos`, leaving `pos` one past
// its closing bracket. nullopt when the set is malformed.
std::optional<Construct> ParseSet(std::string_view element, std::size_t& pos) {
  Construct set;
  set.kind = Construct::Kind::kSet;
  ++pos;
  set.negated = pos < element.size() && element[pos] == '^';
  if (set.negated) ++pos;
  std::vector<CodePointRange> ranges;
  do {
    Utf8Char low = SetMember(element, pos);
    if (low.length == 0) return std::nullopt;
    pos += low.length;
    char32_t high = low.code_point;
    if (pos < element.size() && element[pos] == '-') {
      Utf8Char up = SetMember(element, pos + 1);
      if (up.length == 0) return std::nullopt;
      pos += 1 + up.length;
      high = up.code_point;
    }
    ranges.push_back({low.code_point, high});
  } while (pos < element.size() && element[pos] != ']');
  if (pos >= element.size()) return std::nullopt;
  ++pos;
  set.ranges = MergeRanges(std::move(ranges));
  return set;
}

// Adds one plain or escaped byte to the body, joining it to a run of bytes
// that ends the body already.
void AppendByte(std::vector<Construct>& body, char byte) {
  if (body.empty() || body.back().kind != Construct::Kind::kBytes) body.emplace_back();
  body.back().bytes += byte;
}

bool InSet(const Construct& set, char32_t c) {
  auto after = std::upper_bound(set.ranges.begin(), set.ranges.end(), c,
                                [](char32_t value, CodePointRange r) { return value < r.low; });
  const bool in = after != set.ranges.begin() && c <= std::prev(after)->high;
  return in != set.negated;
}

// One past the bytes of `name` that `construct` takes from `pos`, or kNone.
std::size_t MatchConstruct(const Construct& construct, std::string_view name, std::size_t pos) {
  if (pos >= name.size()) return kNone;
  if (construct.kind == Construct::Kind::kBytes) {
    return name.substr(pos).starts_with(construct.bytes) ? pos + construct.bytes.size() : kNone;
  }
  const Utf8Char c = NameCharacter(name, pos);
  if (construct.kind == Construct::Kind::kSet && !InSet(construct, c.code_point)) return kNone;
  return pos + c.length;
}

// One past the bytes of `name` that `body` matches from `pos`, or kNone.
std::size_t MatchBody(const std::vector<Construct>& body, std::string_view name, std::size_t pos) {
  for (const Construct& construct : body) {
    pos = MatchConstruct(construct, name, pos);
    if (pos == kNone) return kNone;
  }
  return pos;
}

// Where `segment` ends once placed at or after `pos`, or kNone. An
// unstarred segment may only sit at `pos`; a starred one takes the first
// byte offset where its body fits. The last segment must reach the end of
// the name, since nothing after it could take up the rest.
std::size_t PlaceSegment(const ElementSegment& segment, std::string_view name, std::size_t pos, bool last) {
  const std::size_t last_offset = segment.starred ? name.size() : pos;
  for (std::size_t at = pos; at <= last_offset; ++at) {
    std::size_t end = MatchBody(segment.body, name, at);
    if (end != kNone && (!last || end == name.size())) return end;
  }
  return kNone;
}

}  // namespace

bool IsPattern(std::string_view text) { return text.find_first_of("*?[\\") != std::string_view::npos; }

std::optional<CompiledElement> CompileElement(std::string_view element) {
  CompiledElement compiled;
  ElementSegment segment;
  for (std::size_t pos = 0; pos < element.size();) {
    const char byte = element[pos];
    if (byte == '*') {
      // A run of asterisks starts one segment; the body before it, if any,
      // closes the previous one.
      if (!segment.body.empty()) compiled.segments.push_back(std::exchange(segment, ElementSegment{}));
      segment.starred = true;
      ++pos;
    } else if (byte == '?') {
      segment.body.push_back(Construct{Construct::Kind::kAnyCharacter, {}, {}, false});
      ++pos;
    } else if (byte == '[') {
      std::optional<Construct> set = ParseSet(element, pos);
      if (!set) return std::nullopt;
      segment.body.push_back(std::move(*set));
    } else {
      if (byte == '\\' && ++pos == element.size()) return std::nullopt;
      AppendByte(segment.body, element[pos]);
      ++pos;
    }
  }
  if (segment.starred || !segment.body.empty()) compiled.segments.push_back(std::move(segment));
  return compiled;
}

bool MatchCompiled(const CompiledElement& element, std::string_view name) {
  std::size_t pos = 0;
  const std::size_t count = element.segments.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ElementSegment& segment = element.segments[i];
    if (segment.starred && segment.body.empty()) return true;
    pos = PlaceSegment(segment, name, pos, i + 1 == count);
    if (pos == kNone) return false;
  }
  return pos == name.size();
}

bool IsWellFormedElement(std::string_view element) { return CompileElement(element).has_value(); }

bool MatchPattern(std::string_view element, std::string_view name) {
  const std::optional<CompiledElement> compiled = CompileElement(element);
  return compiled && MatchCompiled(*compiled, name);
}
