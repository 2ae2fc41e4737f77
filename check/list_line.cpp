// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/list_line.h"

namespace {

// The names a tagged line may give its algorithm: the tag coreutils and the
// BSD tools write, and OpenSSL 3's name (OpenSSL 1.1 wrote the tag). SHA-224
// has no row: no tool here computes it.
struct AlgorithmName {
  Algorithm algorithm;
  std::string_view tag;
  std::string_view openssl;
};

constexpr std::array<AlgorithmName, 9> kAlgorithmNames = {{
    {Algorithm::kMd5, "MD5", "MD5"},
    {Algorithm::kSha1, "SHA1", "SHA1"},
    {Algorithm::kSha256, "SHA256", "SHA2-256"},
    {Algorithm::kSha384, "SHA384", "SHA2-384"},
    {Algorithm::kSha512, "SHA512", "SHA2-512"},
    {Algorithm::kSha3_224, "SHA3-224", "SHA3-224"},
    {Algorithm::kSha3_256, "SHA3-256", "SHA3-256"},
    {Algorithm::kSha3_384, "SHA3-384", "SHA3-384"},
    {Algorithm::kSha3_512, "SHA3-512", "SHA3-512"},
}};

// coreutils' white space in list lines.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::size_t HexLength(Algorithm algorithm) {
  for (const Tool& tool : ToolNames) {
    if (tool.algorithm == algorithm) return 2 * tool.digest_size;
  }
  return 0;
}

// The digest folded to lowercase, or nullopt when a character is no hex digit.
std::optional<std::string> FoldHex(std::string_view text) {
  std::string hex(text);
  for (char& c : hex) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  }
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

// `rest` follows the opening parenthesis. The path ends at the last closing
// parenthesis of the line, as in coreutils, so a path may hold ") = ".
std::optional<ListEntry> ParseTagged(std::string_view rest, LineForm form, Algorithm algorithm, bool escaped) {
  std::size_t close = rest.rfind(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view tail = SkipBlanks(rest.substr(close + 1));
  if (tail.empty() || tail.front() != '=') return std::nullopt;
  std::string_view hex = SkipBlanks(tail.substr(1));
  if (hex.size() != HexLength(algorithm)) return std::nullopt;
  return Assemble(form, algorithm, FoldHex(hex), ReadPath(rest.substr(0, close), escaped), escaped);
}

bool IsDigestLength(std::size_t length) {
  for (const Tool& tool : ToolNames) {
    if (2 * tool.digest_size == length) return true;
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
  for (const AlgorithmName& row : kAlgorithmNames) {
    for (std::string_view name : {row.tag, row.openssl}) {
      if (!rest.starts_with(name)) continue;
      std::string_view after = rest.substr(name.size());
      if (after.starts_with(" (")) {
        return ParseTagged(after.substr(2), LineForm::kTagged, row.algorithm, escaped);
      }
      if (after.starts_with("(")) {
        return ParseTagged(after.substr(1), LineForm::kOpenssl, row.algorithm, escaped);
      }
    }
  }
  return ParseUntagged(rest, escaped);
}

std::string FormatListLine(const ListEntry& entry) {
  std::string path = entry.escaped ? Escape(entry.path) : entry.path;
  std::string_view tag, openssl;
  for (const AlgorithmName& row : kAlgorithmNames) {
    if (entry.tagged == row.algorithm) {
      tag = row.tag;
      openssl = row.openssl;
    }
  }
  std::string line = entry.escaped ? "\\" : "";
  switch (entry.form) {
    case LineForm::kPlain: line += entry.hex + "  " + path; break;
    case LineForm::kBinary: line += entry.hex + " *" + path; break;
    case LineForm::kReversed: line += entry.hex + " " + path; break;
    case LineForm::kTagged: line += std::string(tag) + " (" + path + ") = " + entry.hex; break;
    case LineForm::kOpenssl: line += std::string(openssl) + "(" + path + ")= " + entry.hex; break;
  }
  // The reader drops one final carriage return: a name that ends in one
  // keeps it only behind a second.
  if (line.back() == '\r') line.push_back('\r');
  return line;
}

CandidateList Candidates(const ListEntry& entry, const Tool* forced) {
  CandidateList list;
  if (entry.tagged) {
    list.algorithms[list.count++] = *entry.tagged;
  } else if (forced) {
    if (2 * forced->digest_size == entry.hex.size()) list.algorithms[list.count++] = forced->algorithm;
  } else {
    // The tool table lists SHA-2 before SHA-3, and no length is shared by more than two.
    for (const Tool& tool : ToolNames) {
      if (2 * tool.digest_size == entry.hex.size() && list.count < list.algorithms.size()) {
        list.algorithms[list.count++] = tool.algorithm;
      }
    }
  }
  return list;
}

ResultName EscapeName(std::string_view path) {
  if (path.find('\n') == std::string_view::npos) return {std::string(path), false};
  return {Escape(path), true};
}
