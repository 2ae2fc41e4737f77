#include "digest/pattern.h"

#include "digest/utf8.h"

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

struct SetScan {
  std::size_t end;  // one past the closing bracket; kNone when malformed
  bool holds;       // whether `probe` lies in the set, negation applied
};

// Reads the set whose opening bracket is at `open`, checking its form and
// testing `probe` against its ranges on the way.
SetScan ScanSet(std::string_view element, std::size_t open, char32_t probe) {
  constexpr SetScan kMalformed = {kNone, false};
  std::size_t pos = open + 1;
  const bool negated = pos < element.size() && element[pos] == '^';
  if (negated) ++pos;
  bool in_range = false;
  do {
    Utf8Char low = SetMember(element, pos);
    if (low.length == 0) return kMalformed;
    pos += low.length;
    char32_t high = low.code_point;
    if (pos < element.size() && element[pos] == '-') {
      Utf8Char up = SetMember(element, pos + 1);
      if (up.length == 0) return kMalformed;
      pos += 1 + up.length;
      high = up.code_point;
    }
    in_range = in_range || (low.code_point <= probe && probe <= high);
  } while (pos < element.size() && element[pos] != ']');
  if (pos >= element.size()) return kMalformed;
  return {pos + 1, in_range != negated};
}

// One past the construct that begins at `pos`, or kNone when it is
// malformed. An asterisk counts as a construct of one byte here.
std::size_t ConstructEnd(std::string_view element, std::size_t pos) {
  if (element[pos] == '[') return ScanSet(element, pos, 0).end;
  if (element[pos] != '\\') return pos + 1;
  return pos + 1 < element.size() ? pos + 2 : kNone;
}

struct Segment {
  bool starred;           // a run of asterisks stands before the body
  std::string_view body;  // whole constructs, none of them an asterisk
  std::size_t next;       // where the following segment begins
};

// The segment that begins at `pos` of a well-formed element.
Segment SegmentAt(std::string_view element, std::size_t pos) {
  const std::size_t stars = pos;
  while (pos < element.size() && element[pos] == '*') ++pos;
  const std::size_t body = pos;
  while (pos < element.size() && element[pos] != '*') pos = ConstructEnd(element, pos);
  return {body > stars, element.substr(body, pos - body), pos};
}

// One past the bytes of `name` that `body` matches from `pos`, or kNone.
std::size_t MatchBody(std::string_view body, std::string_view name, std::size_t pos) {
  std::size_t i = 0;
  while (i < body.size()) {
    if (pos >= name.size()) return kNone;
    if (body[i] == '?' || body[i] == '[') {
      Utf8Char c = NameCharacter(name, pos);
      if (body[i] == '?') {
        ++i;
      } else {
        SetScan set = ScanSet(body, i, c.code_point);
        if (!set.holds) return kNone;
        i = set.end;
      }
      pos += c.length;
      continue;
    }
    if (body[i] == '\\') ++i;
    if (body[i] != name[pos]) return kNone;
    ++i;
    ++pos;
  }
  return pos;
}

// Where `segment` ends once placed at or after `pos`, or kNone. An
// unstarred segment may only sit at `pos`; a starred one takes the first
// byte offset where its body fits. The last segment must reach the end of
// the name, since nothing after it could take up the rest.
std::size_t PlaceSegment(const Segment& segment, std::string_view name, std::size_t pos, bool last) {
  const std::size_t last_offset = segment.starred ? name.size() : pos;
  for (std::size_t at = pos; at <= last_offset; ++at) {
    std::size_t end = MatchBody(segment.body, name, at);
    if (end != kNone && (!last || end == name.size())) return end;
  }
  return kNone;
}

}  // namespace

bool IsPattern(std::string_view text) { return text.find_first_of("*?[\\") != std::string_view::npos; }

bool IsWellFormedElement(std::string_view element) {
  for (std::size_t pos = 0; pos < element.size();) {
    pos = ConstructEnd(element, pos);
    if (pos == kNone) return false;
  }
  return true;
}

bool MatchPattern(std::string_view element, std::string_view name) {
  if (!IsWellFormedElement(element)) return false;
  std::size_t pos = 0;
  std::size_t start = 0;
  do {
    Segment segment = SegmentAt(element, start);
    start = segment.next;
    if (segment.starred && segment.body.empty()) return true;
    pos = PlaceSegment(segment, name, pos, start == element.size());
    if (pos == kNone) return false;
  } while (start < element.size());
  return pos == name.size();
}
