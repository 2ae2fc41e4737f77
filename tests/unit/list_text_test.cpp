// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// A list's text before its lines are parsed: encodings, a clearsigned
// list's armour, and the sidecar a list's name makes of a bare digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "check/clearsigned.h"
#include "check/list_decoder.h"
#include "check/sidecar.h"

namespace {

// All of `bytes` through a decoder whose source hands out at most `piece`
// bytes a read, asked for `room` bytes at a time.
std::string Decoded(const std::string& bytes, std::size_t piece, std::size_t room = 64) {
  std::size_t at = 0;
  ListDecoder decoder([&](std::span<char> into) -> Result<std::size_t> {
    const std::size_t n = std::min({piece, into.size(), bytes.size() - at});
    std::copy_n(bytes.data() + at, n, into.data());
    at += n;
    return n;
  });
  std::string out;
  std::vector<char> buffer(room);
  for (;;) {
    Result<std::size_t> n = decoder.Read(buffer);
    if (!n || *n == 0) return out;
    EXPECT_LE(*n, buffer.size());
    out.append(buffer.data(), *n);
  }
}

std::string Printable(const std::string& text) {
  std::string out;
  static constexpr char kDigits[] = "0123456789abcdef";
  for (char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x20 && c < 0x7f) {
      out.push_back(static_cast<char>(c));
    } else {
      out.append({'<', kDigits[c >> 4], kDigits[c & 0xf], '>'});
    }
  }
  return out;
}

TEST(ListDecoder, MarksAndUtf16WhereverReadsEnd) {
  struct Case {
    std::string bytes, text;
  } cases[] = {
      {"ab\n", "ab\n"},
      {"", ""},
      {"\xEF\xBB\xBF"
       "ab\n",
       "ab\n"},
      {"\xEF\xBB", "\xEF\xBB"},  // a mark cut short is text
      {"\xEF\xBB"
       "a",
       "\xEF\xBB"
       "a"},
      {"\xFF", "\xFF"},
      {"\xFE\xFF", ""},
      // UTF-16LE and BE: ASCII, CRLF, two and three bytes of UTF-8, a pair
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0",
                   8),
       "a\r\n"},
      {std::string("\xFE\xFF\0a\0\n", 6), "a\n"},
      {std::string("\xFF\xFE\xE9\0\xAC\x20", 6), "\xC3\xA9\xE2\x82\xAC"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
      // what is not UTF-16 is a NUL: a lone low or high surrogate, an odd last byte
      {std::string("\xFF\xFE\x00\xDEz\0", 6), std::string("\0z", 2)},
      {std::string("\xFF\xFE\x3D\xD8z\0", 6), std::string("\0z", 2)},
      {std::string("\xFF\xFE\x3D\xD8", 4), std::string(1, '\0')},
      {std::string("\xFF\xFEz\0q", 5), std::string("z\0", 2)},
      // a mark later on is a character
      {std::string("\xFF\xFE\xFF\xFE", 4), "\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {1u, 2u, 3u, 5u, 4096u}) {
      for (std::size_t room : {ListDecoder::kMinimumRead, std::size_t{64}}) {
        EXPECT_EQ(Printable(Decoded(c.bytes, piece, room)), Printable(c.text))
            << Printable(c.bytes) << " in pieces of " << piece << ", " << room << " at a time";
      }
    }
  }
}

TEST(ClearsignedLines, ArmourSignedPartAndOutside) {
  using P = LinePlace;
  struct Step {
    std::string line;
    P place;
    std::string text;  // the line as read on
  } steps[] = {
      {"before", P::kUnsigned, "before"},
      {"-----BEGIN PGP SIGNED MESSAGE-----\r", P::kArmour, ""},
      {"Hash: SHA256", P::kArmour, ""},
      {"", P::kArmour, ""},
      {"inside", P::kSigned, "inside"},
      {"- -----BEGIN PGP SIGNATURE-----", P::kSigned, "-----BEGIN PGP SIGNATURE-----"},
      {"- plain", P::kSigned, "plain"},
      {"-----BEGIN PGP SIGNATURE----- ", P::kArmour, ""},
      {"", P::kArmour, ""},
      {"iQIzBAEBCAAdFiEE", P::kArmour, ""},
      {"-----END PGP SIGNATURE-----", P::kArmour, ""},
      {"after", P::kUnsigned, "after"},
      {"- after", P::kUnsigned, "- after"},
  };
  ClearsignedLines lines;
  EXPECT_FALSE(lines.clearsigned());
  for (const Step& step : steps) {
    std::string line = step.line;
    EXPECT_EQ(lines.Place(line), step.place) << step.line;
    if (step.place != P::kArmour) {
      EXPECT_EQ(line, step.text);
    }
  }
  EXPECT_TRUE(lines.clearsigned());
}

TEST(SidecarEntry, NameLessItsAlgorithmExtension) {
  const std::string h32(32, 'a'), h64(64, 'b');
  struct Case {
    std::string line, list;
    std::optional<std::string> path;
    std::optional<Algorithm> algorithm;
  } cases[] = {
      {h64, "pkg.tar.gz.sha256", "pkg.tar.gz", Algorithm::kSha256},
      {h64 + " \t\r", "dir/x.iso.sha256sum", "dir/x.iso", Algorithm::kSha256},
      {std::string(64, 'B'), "/abs/f.sha3-256", "/abs/f", Algorithm::kSha3_256},
      {h32, "x.iso.md5", "x.iso", Algorithm::kMd5},
      {h64, "f.b2", "f", Algorithm::kBlake2b_256},
      {h64, "-.sha256", "./-", Algorithm::kSha256},
      // refused: no algorithm extension, a length it lacks, no name left, not a bare digest
      {h64, "SHA256SUMS", std::nullopt, std::nullopt},
      {h64, "pkg.tar.gz", std::nullopt, std::nullopt},
      {h64, "x.md5", std::nullopt, std::nullopt},
      {h64, "dir/.sha256", std::nullopt, std::nullopt},
      {h64, "a.b/sha256", std::nullopt, std::nullopt},
      {h64 + "  f", "f.sha256", std::nullopt, std::nullopt},
      {" " + h64, "f.sha256", std::nullopt, std::nullopt},
      {"", "f.sha256", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<ListEntry> entry = SidecarEntry(c.line, c.list);
    ASSERT_EQ(entry.has_value(), c.path.has_value()) << c.list << " " << c.line;
    if (!entry) continue;
    EXPECT_EQ(entry->path, *c.path);
    EXPECT_EQ(entry->tagged, c.algorithm);
    EXPECT_EQ(entry->hex.size(), c.line.find_first_of(" \t\r") == std::string::npos ? c.line.size() : 64u);
    EXPECT_EQ(entry->hex.find_first_not_of("0123456789abcdef"), std::string::npos);
  }
}

}  // namespace
