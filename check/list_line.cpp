// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/list_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "check/base64.h"

namespace {

// coreutils' white space in list lines.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

// The digest folded to lowercase, or nullopt when a character is no hex
// digit. Every character is folded and checked without a branch on it:
// digits and letters come in no order the processor could predict, and
// the loop on them had cost a few per cent of a list of small files.
std::optional<std::string> FoldHex(std::string_view text) {
  std::string hex(text);
  std::uint8_t bad = 0;
  for (char& c : hex) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool digit = static_cast<std::uint8_t>(byte - '0') < 10;
    // Setting the 0x20 bit lowers 'A'-'F'; only letters may take it.
    const auto letter = static_cast<std::uint8_t>(byte | 0x20);
    const bool hex_letter = static_cast<std::uint8_t>(letter - 'a') < 6;
    bad |= static_cast<std::uint8_t>(!(digit | hex_letter));
    c = static_cast<char>(digit ? byte : letter);
  }
  if (bad != 0) return std::nullopt;
  return hex;
}

// coreutils knows three escapes; any other backslash, a final one included,
// makes the line malformed.
constexpr std::string_view kEscapeLetters = "\\nr";
constexpr std::string_view kEscapedChars = "\\\n\r";

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    std::size_t letter = i + 1 < text.size() ? kEscapeLetters.find(text[++i]) : std::string_view::npos;
    if (letter == std::string_view::npos) return std::nullopt;
    out.push_back(kEscapedChars[letter]);
  }
  return out;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    std::size_t special = kEscapedChars.find(c);
    if (special == std::string_view::npos) {
      out.push_back(c);
    } else {
      out.push_back('\\');
      out.push_back(kEscapeLetters[special]);
    }
  }
  return out;
}

std::optional<std::string> ReadPath(std::string_view text, bool escaped) {
  std::optional<std::string> path = escaped ? Unescape(text) : std::string(text);
  if (path && path->empty()) return std::nullopt;
  return path;
}

std::optional<ListEntry> Assemble(LineForm form, std::optional<Algorithm> tagged, std::optional<std::string> hex,
                                  std::optional<std::string> path, bool escaped) {
  if (!hex || !path) return std::nullopt;
  return ListEntry{form, tagged, std::move(*hex), std::move(*path), escaped};
}

// Every spelling of the table, tags and OpenSSL names alike, with its
// row, sorted by its text: a line's tag is looked up, not searched for
// through some ninety rows.
struct Spelled {
  std::string_view text;
  Algorithm algorithm;
};

constexpr std::size_t CountSpellings() {
  std::size_t count = 0;
  for (const AlgorithmInfo& row : kAlgorithms) {
    for (const Spellings* names : {&row.tags, &row.openssl}) {
      for (std::string_view name : *names) count += name.empty() ? 0 : 1;
    }
  }
  return count;
}

constexpr auto kSpelled = [] {
  std::array<Spelled, CountSpellings()> all{};
  std::size_t at = 0;
  for (const AlgorithmInfo& row : kAlgorithms) {
    for (const Spellings* names : {&row.tags, &row.openssl}) {
      for (std::string_view name : *names) {
        if (!name.empty()) all[at++] = {name, row.algorithm};
      }
    }
  }
  std::sort(all.begin(), all.end(), [](const Spelled& a, const Spelled& b) { return a.text < b.text; });
  return all;
}();

// The rows spelt `spelling`, one or more (a family's shared tag).
std::span<const Spelled> RowsSpelled(std::string_view spelling) {
  const auto [first, last] = std::equal_range(kSpelled.begin(), kSpelled.end(), Spelled{spelling, Algorithm::kMd5},
                                              [](const Spelled& a, const Spelled& b) { return a.text < b.text; });
  return {first, last};
}

// The row that `spelling` names whose digest is `digest_size` bytes long: a
// family's shared tag ("BLAKE2b") means the row of the digest's length.
std::optional<Algorithm> AlgorithmSpelled(std::string_view spelling, std::size_t digest_size) {
  for (const Spelled& spelled : RowsSpelled(spelling)) {
    if (InfoOf(spelled.algorithm).digest_size == digest_size) return spelled.algorithm;
  }
  return std::nullopt;
}

// The tag at the start of `rest`, the text before its first '(' less the
// blanks before it, where that is a spelling of the table; the blanks make
// the tagged form (rhash pads its tags with several), none the openssl one.
struct TagStart {
  std::string_view spelling;
  LineForm form;
  std::string_view after;  // past the '('
};

std::optional<TagStart> FindTag(std::string_view rest) {
  const std::size_t open = rest.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view name = rest.substr(0, open);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  if (name.empty() || RowsSpelled(name).empty()) return std::nullopt;
  return TagStart{name, name.size() < open ? LineForm::kTagged : LineForm::kOpenssl, rest.substr(open + 1)};
}

// `rest` follows the opening parenthesis. The path ends at the last closing
// parenthesis of the line, as in coreutils, so a path may hold ") = ". The
// row is the one `spelling` names at the digest's length.
std::optional<ListEntry> ParseTagged(std::string_view rest, LineForm form, std::string_view spelling, bool escaped) {
  std::size_t close = rest.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view tail = SkipBlanks(rest.substr(close + 1));
  if (tail.empty() || tail.front() != '=') return std::nullopt;
  std::string_view digest = SkipBlanks(tail.substr(1));
  std::optional<std::string> hex;
  std::optional<Algorithm> algorithm;
  if (digest.size() % 2 == 0 && (hex = FoldHex(digest))) algorithm = AlgorithmSpelled(spelling, digest.size() / 2);
  const bool base64 = !algorithm;
  if (base64 && (hex = Base64ToHex(digest))) algorithm = AlgorithmSpelled(spelling, hex->size() / 2);
  if (!algorithm) return std::nullopt;
  std::optional<ListEntry> entry = Assemble(form, algorithm, hex, ReadPath(rest.substr(0, close), escaped), escaped);
  if (entry) entry->base64 = base64;
  return entry;
}

bool IsDigestLength(std::size_t length) {
  for (const AlgorithmInfo& row : kAlgorithms) {
    if (2 * row.digest_size == length) return true;
  }
  return false;
}

// HEX, one blank (space or tab), then the path; a space or '*' right after
// the blank is the text or binary marker of coreutils' own form.
std::optional<ListEntry> ParseUntagged(std::string_view rest, bool escaped) {
  std::size_t blank = rest.find_first_of(" \t");
  if (blank == std::string_view::npos || !IsDigestLength(blank)) return std::nullopt;
  std::string_view after = rest.substr(blank + 1);
  LineForm form = LineForm::kReversed;
  if (!after.empty() && (after.front() == 'U' || after.front() == '^')) return std::nullopt;
  if (!after.empty() && (after.front() == ' ' || after.front() == '*')) {
    form = after.front() == '*' ? LineForm::kBinary : LineForm::kPlain;
    after.remove_prefix(1);
  }
  return Assemble(form, std::nullopt, FoldHex(rest.substr(0, blank)), ReadPath(after, escaped), escaped);
}

}  // namespace

bool IsCommentOrBlank(std::string_view line) { return line.empty() || line == "\r" || line.front() == '#'; }

std::optional<ListEntry> ParseListLine(std::string_view line) {
  // A NUL would cut the name short for the system calls that open it.
  if (line.find('\0') != std::string_view::npos) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::string_view rest = SkipBlanks(line);
  bool escaped = !rest.empty() && rest.front() == '\\';
  if (escaped) rest.remove_prefix(1);
  if (std::optional<TagStart> tag = FindTag(rest)) return ParseTagged(tag->after, tag->form, tag->spelling, escaped);
  return ParseUntagged(rest, escaped);
}

std::optional<ListEntry> ParseSfvLine(std::string_view line) {
  if (line.find('\0') != std::string_view::npos) return std::nullopt;
  // A line that ends in CRLF was written on Windows, where a backslash
  // can only part folders: it reads as a slash here, as rhash reads it.
  const bool windows = !line.empty() && line.back() == '\r';
  if (windows) line.remove_suffix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  const std::size_t blank = line.find_last_of(" \t");
  if (blank == std::string_view::npos || line.size() - blank - 1 != 8) return std::nullopt;
  std::optional<std::string> crc = FoldHex(line.substr(blank + 1));
  std::string_view path = line.substr(0, blank);
  while (!path.empty() && IsBlank(path.back())) path.remove_suffix(1);
  if (!crc || path.empty() || IsSfvComment(path)) return std::nullopt;
  std::string name(path);
  if (windows) std::replace(name.begin(), name.end(), '\\', '/');
  return ListEntry{LineForm::kSfv, Algorithm::kCrc32, std::move(*crc), std::move(name), false};
}

bool IsSfvComment(std::string_view line) { return !line.empty() && line.front() == ';'; }

namespace {

// Whether `a` and `b` are the same text, ASCII letters without regard to
// case.
bool EqualNoCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsSfvName(std::string_view list_name) {
  constexpr std::string_view kEnd = ".sfv";
  return list_name.size() >= kEnd.size() && EqualNoCase(list_name.substr(list_name.size() - kEnd.size()), kEnd);
}

const LackingAlgorithm* LackingTagOf(std::string_view line) {
  std::string_view rest = SkipBlanks(line);
  if (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
  if (rest.find('(') == std::string_view::npos) return nullptr;
  for (const LackingAlgorithm& lacking : kLackingAlgorithms) {
    for (std::string_view tag : lacking.tags) {
      if (tag.empty() || !StartsWithNoCase(rest, tag)) continue;
      const std::string_view open = SkipBlanks(rest.substr(tag.size()));
      if (!open.empty() && open.front() == '(') return &lacking;
    }
  }
  return nullptr;
}

std::string FormatListLine(const ListEntry& entry) {
  std::string path = entry.escaped ? Escape(entry.path) : entry.path;
  std::string_view tag, openssl;
  if (entry.tagged) {
    const AlgorithmInfo& row = InfoOf(*entry.tagged);
    tag = row.tags.front();
    openssl = row.openssl.front().empty() ? tag : row.openssl.front();
  }
  const std::string digest = entry.base64 ? HexToBase64(entry.hex) : entry.hex;
  std::string line = entry.escaped ? "\\" : "";
  switch (entry.form) {
    case LineForm::kPlain: line += entry.hex + "  " + path; break;
    case LineForm::kBinary: line += entry.hex + " *" + path; break;
    case LineForm::kReversed: line += entry.hex + " " + path; break;
    case LineForm::kTagged: line += std::string(tag) + " (" + path + ") = " + digest; break;
    case LineForm::kOpenssl: line += std::string(openssl) + "(" + path + ")= " + digest; break;
    case LineForm::kSfv: line += entry.path + " " + entry.hex; break;
  }
  // The reader drops one final carriage return: a name that ends in one
  // keeps it only behind a second.
  if (line.back() == '\r') line.push_back('\r');
  return line;
}

ResultName EscapeName(std::string_view path) {
  if (path.find('\n') == std::string_view::npos) return {std::string(path), false};
  return {Escape(path), true};
}
