// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/clearsigned.h"

#include <string_view>

namespace {

constexpr std::string_view kBeginMessage = "-----BEGIN PGP SIGNED MESSAGE-----";
constexpr std::string_view kBeginSignature = "-----BEGIN PGP SIGNATURE-----";
constexpr std::string_view kEndSignature = "-----END PGP SIGNATURE-----";

// An armour line as OpenPGP reads it: blanks and a carriage return at its
// end do not count.
std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

LinePlace ClearsignedLines::Place(std::string& line) {
  const std::string_view text = Trimmed(line);
  switch (state_) {
    case State::kOutside:
      if (text != kBeginMessage) return LinePlace::kUnsigned;
      clearsigned_ = true;
      state_ = State::kHeaders;
      return LinePlace::kArmour;
    case State::kHeaders:
      // "Hash: SHA256" and the like, up to the blank line that ends them.
      if (text.empty()) state_ = State::kSigned;
      return LinePlace::kArmour;
    case State::kSigned:
      if (text == kBeginSignature) {
        state_ = State::kSignature;
        return LinePlace::kArmour;
      }
      if (line.starts_with("- ")) line.erase(0, 2);
      return LinePlace::kSigned;
    case State::kSignature:
      if (text == kEndSignature) state_ = State::kOutside;
      return LinePlace::kArmour;
  }
  return LinePlace::kUnsigned;
}

LinePlace ClearsignedLines::PlaceUnread() const {
  switch (state_) {
    case State::kOutside: return LinePlace::kUnsigned;
    case State::kSigned: return LinePlace::kSigned;
    case State::kHeaders:
    case State::kSignature: break;
  }
  return LinePlace::kArmour;
}
