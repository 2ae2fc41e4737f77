// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// One line of a checksum list: reading it in any of the forms that ninesum,
// coreutils, BSD tools, rhash and `openssl dgst` write, writing it back,
// and a name as a result line shows it. Pure functions over values; reading the list is the caller's work.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/algorithms.h"

enum class LineForm {
  kPlain,     // HEX␠␠PATH (ninesum, coreutils text mode)
  kBinary,    // HEX␠*PATH (coreutils binary mode, openssl dgst -r)
  kReversed,  // HEX␠PATH  (BSD md5 -r; coreutils' "bsd reversed")
  kTagged,    // ALGO␠(PATH)␠=␠HEX (BSD tools, coreutils --tag)
  kOpenssl,   // ALGO(PATH)=␠HEX (openssl dgst)
  kSfv,       // PATH␠CRC32 (SFV lists: cksfv, rhash --sfv)
};

struct ListEntry {
  LineForm form;
  std::optional<Algorithm> tagged;  // the algorithm the line names (tagged, openssl and SFV forms)
  std::string hex;                  // the digest, folded to lowercase: only [0-9a-f]
  std::string path;                 // unescaped, never empty, no NUL
  bool escaped = false;             // the line began with a backslash
  bool base64 = false;              // the line gave the digest in base64 (tagged and openssl forms)

  bool operator==(const ListEntry&) const = default;
};

// Lines that coreutils passes over without counting them: empty (after a
// final carriage return is dropped) or starting with '#'.
bool IsCommentOrBlank(std::string_view line);

// Parses one line of a checksum list. `line` has no line feed; one final
// carriage return is dropped. nullopt: the line is improperly formatted.
// Every line is judged on its own: a line with one blank after the digest is
// kReversed, one whose blank is followed by a space or '*' is kPlain or
// kBinary (coreutils instead lets the first such line fix the reading of
// the whole list). One whose blank is followed by 'U' or '^' is shasum's
// universal-newline or bit mode, which cannot be followed here (shasum
// translates newlines only in what Perl's -T guesses to be text, and digests
// bits that need not make whole bytes): improperly formatted. A tagged
// line's digest may be hex or, as `cksum --base64` writes it, canonical
// base64; hex is taken first where a text could be either.
std::optional<ListEntry> ParseListLine(std::string_view line);

// SFV lists: a line of a path, blanks and the file's CRC-32 in 8 hex
// digits, the last field; the path may hold blanks and is taken as it
// stands (no escapes), but that on a line ending in CRLF, as Windows tools
// write it, a backslash parts folders. The form says nothing an untagged
// line could not also be taken for ("HEX PATH" with an 8-digit path), so
// it is read only in a list known to be SFV: by its name (IsSfvName), or
// by a ';' comment before its first line (IsSfvComment). nullopt: not
// such a line.
std::optional<ListEntry> ParseSfvLine(std::string_view line);

// A comment of an SFV list: a line that starts with ';'.
bool IsSfvComment(std::string_view line);

// Whether a list's name says it is SFV: "*.sfv", in any case. A list
// whose first line is a ';' comment is one too, as the tools that write
// SFV begin theirs; the reader of the list tells that.
bool IsSfvName(std::string_view list_name);

// The algorithm we lack that a tagged line names ("WHIRLPOOL (f) = ..."),
// told apart without regard to case; null for any other line.
const LackingAlgorithm* LackingTagOf(std::string_view line);

// Writes a parsed entry back in its own form with canonical spacing (tags
// as coreutils writes them, openssl names as OpenSSL 3 does), so that
// ParseListLine(FormatListLine(e)) == e. No line feed is added.
std::string FormatListLine(const ListEntry& entry);

// A name as coreutils 9.1 starts a `NAME: OK` line with it: a name holding a
// line feed is escaped (backslash, line feed and carriage return as \\, \n,
// \r) and the line gets a leading backslash; any other name stands as it is.
struct ResultName {
  std::string text;
  bool escaped = false;  // the caller writes a backslash before `text`
};
ResultName EscapeName(std::string_view path);
