// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/trim.h"

#include <cstdint>
#include <cstring>

#include "base/utf8.h"

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kEachByte * 0x80;
constexpr std::size_t kWord = sizeof(std::uint64_t);

// The high bit of each byte of the result is set where that byte of `word`
// is ASCII white space (0x09-0x0D or 0x20), and clear elsewhere. Each byte
// is tested on its low seven bits, whose sums below stay under 0x100 and
// so never carry into the next byte; a byte with its own high bit set is
// never white space alone.
std::uint64_t AsciiWhiteSpaceBytes(std::uint64_t word) {
  const std::uint64_t low = word & ~kHighBits;
  const std::uint64_t from_tab = low + kEachByte * (0x80 - 0x09);                 // set: low >= 0x09
  const std::uint64_t past_return = low + kEachByte * (0x80 - 0x0E);              // set: low >= 0x0E
  const std::uint64_t not_space = (low ^ (kEachByte * 0x20)) + kEachByte * 0x7F;  // set: low != 0x20
  return ((from_tab & ~past_return) | ~not_space) & ~word & kHighBits;
}

bool IsAsciiWhiteSpace(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b == 0x20 || (b >= 0x09 && b <= 0x0D);
}

std::uint64_t WordAt(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, kWord);
  return word;
}

// How many bytes at the start of `bytes` are ASCII white space. An ASCII
// byte is a whole character wherever it stands, so a run of them needs no
// decoding; eight are looked at together while all eight are white space.
std::size_t AsciiWhiteSpacePrefix(std::string_view bytes) {
  std::size_t n = 0;
  while (bytes.size() - n >= kWord && AsciiWhiteSpaceBytes(WordAt(bytes.data() + n)) == kHighBits) n += kWord;
  while (n < bytes.size() && IsAsciiWhiteSpace(bytes[n])) ++n;
  return n;
}

// How many bytes at the end of `bytes` are ASCII white space.
std::size_t AsciiWhiteSpaceSuffix(std::string_view bytes) {
  std::size_t n = 0;
  while (bytes.size() - n >= kWord &&
         AsciiWhiteSpaceBytes(WordAt(bytes.data() + bytes.size() - n - kWord)) == kHighBits) {
    n += kWord;
  }
  while (n < bytes.size() && IsAsciiWhiteSpace(bytes[bytes.size() - n - 1])) ++n;
  return n;
}

// How a scan reads the input from one end: the run of ASCII white space
// there, the character there, and how to drop bytes from there.
struct End {
  std::size_t (*ascii_run)(std::string_view);
  Utf8Char (*character)(std::string_view);
  void (*drop)(std::string_view&, std::size_t);
};

constexpr End kFront = {AsciiWhiteSpacePrefix, DecodeUtf8,
                        [](std::string_view& input, std::size_t n) { input.remove_prefix(n); }};
constexpr End kBack = {AsciiWhiteSpaceSuffix, DecodeLastUtf8,
                       [](std::string_view& input, std::size_t n) { input.remove_suffix(n); }};

// `input` less its white-space characters at `end`. With `skip_ascii`,
// runs of ASCII white space go without decoding.
std::string_view Trim(std::string_view input, const End& end, bool skip_ascii) {
  for (;;) {
    if (skip_ascii) end.drop(input, end.ascii_run(input));
    const Utf8Char c = end.character(input);
    if (c.length == 0 || !IsWhiteSpace(c.code_point)) return input;
    end.drop(input, c.length);
  }
}

}  // namespace

bool IsWhiteSpace(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view TrimLeadingWhiteSpace(std::string_view input) { return Trim(input, kFront, true); }

std::string_view TrimTrailingWhiteSpace(std::string_view input) { return Trim(input, kBack, true); }

std::string_view TrimWhiteSpace(std::string_view input) { return Trim(Trim(input, kFront, false), kBack, false); }
