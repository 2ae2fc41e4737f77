// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The armour of an OpenPGP clearsigned list (Fedora's CHECKSUM files,
// many release pages): which lines are armour, which lie inside the signed
// part, and which outside it, where the signature says nothing about them.
// Only the armour is read here; the signature itself is never checked.
#pragma once

#include <string>

// Where a line of a list stands.
enum class LinePlace {
  kArmour,   // the armour's own lines: no line of the list
  kSigned,   // inside the signed part of a clearsigned list
  kUnsigned  // outside any signed part (every line of a list that is not clearsigned)
};

class ClearsignedLines {
 public:
  // Places the list's next line, `line` without its line feed, and takes
  // off a signed line's dash escape ("- -x" is read as "-x").
  LinePlace Place(std::string& line);

  // Places a line too long to be read, without looking at it.
  LinePlace PlaceUnread() const;

  // Whether a clearsigned message began in the list so far.
  bool clearsigned() const { return clearsigned_; }

 private:
  enum class State { kOutside, kHeaders, kSigned, kSignature } state_ = State::kOutside;
  bool clearsigned_ = false;
};
