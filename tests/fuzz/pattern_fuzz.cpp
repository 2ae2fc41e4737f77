// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Element matching against a slow reference written straight from the
// rules: the element is first parsed into a token list (asterisk, byte,
// any character, set of ranges kept as written and tested one by one), cut
// into segments at the asterisks, and each segment placed once at the
// first byte offset where it fits. The product compiles the element once
// (byte runs, sets as merged ranges searched by bisection) and matches the
// compiled form against many names; both must agree on every element and
// name, on well-formedness too, and an element without special bytes must
// match exactly itself. One compiled element is matched against more than
// one name, as a directory listing reuses it: the name, the name without
// its first byte, and the element's own text.
//
// Input: the element, a NUL, the name. Without a NUL the element is also
// the name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "digest/pattern.h"

namespace {

constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

struct Range {
  char32_t low;
  char32_t high;
};

struct Token {
  enum Kind { kStar, kByte, kAny, kSet } kind = kByte;
  char byte = 0;
  bool negated = false;
  std::vector<Range> ranges;
};

Token Simple(Token::Kind kind, char byte = 0) {
  Token token;
  token.kind = kind;
  token.byte = byte;
  return token;
}

// A set member at `i`, advancing `i` past it; nullopt where none may stand.
std::optional<char32_t> ReadMember(std::string_view e, std::size_t& i) {
  if (i >= e.size() || e[i] == '-' || e[i] == ']') return std::nullopt;
  if (e[i] == '\\') ++i;
  Utf8Char c = DecodeUtf8(e.substr(i < e.size() ? i : e.size()));
  if (c.length == 0) return std::nullopt;
  i += c.length;
  return c.code_point;
}

// Parses the set after the opening bracket at `i`; nullopt when malformed.
std::optional<Token> ReadSet(std::string_view e, std::size_t& i) {
  Token set = Simple(Token::kSet);
  ++i;
  if (i < e.size() && e[i] == '^') {
    set.negated = true;
    ++i;
  }
  for (;;) {
    std::optional<char32_t> low = ReadMember(e, i);
    if (!low) return std::nullopt;
    char32_t high = *low;
    if (i < e.size() && e[i] == '-') {
      ++i;
      std::optional<char32_t> up = ReadMember(e, i);
      if (!up) return std::nullopt;
      high = *up;
    }
    set.ranges.push_back({*low, high});
    if (i >= e.size()) return std::nullopt;
    if (e[i] == ']') {
      ++i;
      return set;
    }
  }
}

std::optional<std::vector<Token>> Tokenize(std::string_view e) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < e.size()) {
    if (e[i] == '*') {
      tokens.push_back(Simple(Token::kStar));
      ++i;
    } else if (e[i] == '?') {
      tokens.push_back(Simple(Token::kAny));
      ++i;
    } else if (e[i] == '[') {
      std::optional<Token> set = ReadSet(e, i);
      if (!set) return std::nullopt;
      tokens.push_back(*set);
    } else if (e[i] == '\\') {
      if (i + 1 >= e.size()) return std::nullopt;
      tokens.push_back(Simple(Token::kByte, e[i + 1]));
      i += 2;
    } else {
      tokens.push_back(Simple(Token::kByte, e[i]));
      ++i;
    }
  }
  return tokens;
}

struct Segment {
  bool starred = false;
  std::vector<Token> body;
};

std::vector<Segment> Segments(const std::vector<Token>& tokens) {
  std::vector<Segment> segments;
  Segment current;
  for (const Token& token : tokens) {
    if (token.kind != Token::kStar) {
      current.body.push_back(token);
    } else if (current.body.empty()) {
      current.starred = true;
    } else {
      segments.push_back(current);
      current = Segment{true, {}};
    }
  }
  segments.push_back(current);
  return segments;
}

bool InSet(const Token& set, char32_t c) {
  bool in = false;
  for (const Range& r : set.ranges) in = in || (r.low <= c && c <= r.high);
  return in != set.negated;
}

std::size_t BodyEnd(const std::vector<Token>& body, std::string_view name, std::size_t p) {
  for (const Token& token : body) {
    if (p >= name.size()) return kNoMatch;
    if (token.kind == Token::kByte) {
      if (name[p] != token.byte) return kNoMatch;
      ++p;
      continue;
    }
    Utf8Char c = DecodeUtf8(name.substr(p));
    if (c.length == 0) c = {0xFFFD, 1};
    if (token.kind == Token::kSet && !InSet(token, c.code_point)) return kNoMatch;
    p += c.length;
  }
  return p;
}

bool ReferenceMatch(const std::vector<Token>& tokens, std::string_view name) {
  const std::vector<Segment> segments = Segments(tokens);
  std::size_t p = 0;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& s = segments[k];
    const bool last = k + 1 == segments.size();
    if (s.starred && s.body.empty()) return true;
    std::size_t placed = kNoMatch;
    for (std::size_t at = p; at <= name.size() && placed == kNoMatch; ++at) {
      if (at > p && !s.starred) break;
      std::size_t end = BodyEnd(s.body, name, at);
      if (end != kNoMatch && (!last || end == name.size())) placed = end;
    }
    if (placed == kNoMatch) return false;
    p = placed;
  }
  return p == name.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t nul = input.find('\0');
  std::string_view element = input.substr(0, nul);
  std::string_view name = nul == std::string_view::npos ? input : input.substr(nul + 1);

  std::optional<std::vector<Token>> tokens = Tokenize(element);
  const std::optional<CompiledElement> compiled = CompileElement(element);
  if (compiled.has_value() != tokens.has_value()) std::abort();
  if (IsWellFormedElement(element) != tokens.has_value()) std::abort();
  if (MatchPattern(element, name) != (tokens && ReferenceMatch(*tokens, name))) std::abort();
  if (compiled) {
    for (std::string_view other : {name.substr(name.empty() ? 0 : 1), element}) {
      if (MatchCompiled(*compiled, other) != ReferenceMatch(*tokens, other)) std::abort();
    }
  }

  if (!IsPattern(element)) {
    if (!MatchPattern(element, element)) std::abort();
    if (MatchPattern(element, name) != (element == name)) std::abort();
  }
  return 0;
}
