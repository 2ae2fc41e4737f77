// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "check/list_line.h"

namespace {

// A digest of `length` hex digits, lower or upper case.
std::string Hex(std::size_t length, bool upper = false) {
  std::string_view digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < length; ++i) hex.push_back(digits[(i * 7 + 3) % 16]);
  return hex;
}

const std::string H32 = Hex(32), H40 = Hex(40), H56 = Hex(56), H64 = Hex(64), H96 = Hex(96), H128 = Hex(128);

ListEntry Untagged(LineForm form, const std::string& hex, std::string path, bool escaped = false) {
  return {form, std::nullopt, hex, std::move(path), escaped};
}

ListEntry Tagged(LineForm form, Algorithm algorithm, const std::string& hex, std::string path, bool escaped = false) {
  return {form, algorithm, hex, std::move(path), escaped};
}

ListEntry Base64Entry(LineForm form, Algorithm algorithm, const std::string& hex, std::string path) {
  return {form, algorithm, hex, std::move(path), false, true};
}

// Digests of the empty input, in hex and in base64 (openssl dgst -binary | base64).
const std::string kMd5 = "d41d8cd98f00b204e9800998ecf8427e", kB64Md5 = "1B2M2Y8AsgTpgAmY7PhCfg==";
const std::string kSha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                  kB64Sha256 = "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=";
const std::string kBlake2b =
    "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b903a685b1448b755d"
    "56f701afe9be2ce";
const std::string kB64Blake2b =
    "eGoC90IBWQPGxv2FJVLScpEvR0DhWEdhiobiF/cfVBnSXhAxr+5YUxOJZESTTrBLkDpoWxRIt1XVb3Aa/pvizg==";

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "<LF>";
    else if (c == '\r')
      out += "<CR>";
    else if (c == '\t')
      out += "<TAB>";
    else if (c == '\0')
      out += "<NUL>";
    else
      out.push_back(c);
  }
  return out;
}

struct Accepted {
  std::string line;
  ListEntry entry;
  std::string canonical;  // FormatListLine's text for the entry
};

TEST(ParseListLine, AcceptedLinesAndTheirCanonicalText) {
  const LineForm kP = LineForm::kPlain, kB = LineForm::kBinary, kR = LineForm::kReversed, kT = LineForm::kTagged,
                 kO = LineForm::kOpenssl;
  const Accepted cases[] = {
      // coreutils' own form: two spaces or a binary marker, blanks before the digest allowed
      {H64 + "  foo", Untagged(kP, H64, "foo"), H64 + "  foo"},
      {H64 + " *foo", Untagged(kB, H64, "foo"), H64 + " *foo"},
      {H64 + "\t foo", Untagged(kP, H64, "foo"), H64 + "  foo"},
      {H64 + "\t*foo", Untagged(kB, H64, "foo"), H64 + " *foo"},
      {" \t" + H64 + "  foo", Untagged(kP, H64, "foo"), H64 + "  foo"},
      {H64 + "   foo ", Untagged(kP, H64, " foo "), H64 + "   foo "},
      {H64 + " **x", Untagged(kB, H64, "*x"), H64 + " **x"},
      // one blank: BSD's reversed form, the name starting right after it
      {H64 + " foo", Untagged(kR, H64, "foo"), H64 + " foo"},
      {H64 + "\tfoo", Untagged(kR, H64, "foo"), H64 + " foo"},
      {H64 + " \tfoo", Untagged(kR, H64, "\tfoo"), H64 + " \tfoo"},
      // every digest length, upper case folded
      {H32 + "  a", Untagged(kP, H32, "a"), H32 + "  a"},
      {H40 + "  a", Untagged(kP, H40, "a"), H40 + "  a"},
      {H56 + "  a", Untagged(kP, H56, "a"), H56 + "  a"},
      {H96 + "  a", Untagged(kP, H96, "a"), H96 + "  a"},
      {H128 + "  a", Untagged(kP, H128, "a"), H128 + "  a"},
      {Hex(64, true) + "  foo", Untagged(kP, H64, "foo"), H64 + "  foo"},
      // CRLF: one carriage return is the line end, a second belongs to the name
      {H64 + "  foo\r", Untagged(kP, H64, "foo"), H64 + "  foo"},
      {H64 + "  foo\r\r", Untagged(kP, H64, "foo\r"), H64 + "  foo\r\r"},
      // backslashes are escapes only on a line that begins with one
      {H64 + "  a\\b\\n", Untagged(kP, H64, "a\\b\\n"), H64 + "  a\\b\\n"},
      {"\\" + H64 + "  a\\\\b\\nc\\rd", Untagged(kP, H64, "a\\b\nc\rd", true), "\\" + H64 + "  a\\\\b\\nc\\rd"},
      {" \\" + H64 + " *foo", Untagged(kB, H64, "foo", true), "\\" + H64 + " *foo"},
      {"\\" + H64 + " x\\r", Untagged(kR, H64, "x\r", true), "\\" + H64 + " x\\r"},
      // tagged: each tag, the last closing parenthesis ends the name, blanks around '='
      {"MD5 (foo) = " + H32, Tagged(kT, Algorithm::kMd5, H32, "foo"), "MD5 (foo) = " + H32},
      {"SHA1 (foo) = " + H40, Tagged(kT, Algorithm::kSha1, H40, "foo"), "SHA1 (foo) = " + H40},
      {"SHA256 (foo) = " + H64, Tagged(kT, Algorithm::kSha256, H64, "foo"), "SHA256 (foo) = " + H64},
      {"SHA384 (foo) = " + H96, Tagged(kT, Algorithm::kSha384, H96, "foo"), "SHA384 (foo) = " + H96},
      {"SHA512 (foo) = " + H128, Tagged(kT, Algorithm::kSha512, H128, "foo"), "SHA512 (foo) = " + H128},
      {"SHA3-224 (f) = " + H56, Tagged(kT, Algorithm::kSha3_224, H56, "f"), "SHA3-224 (f) = " + H56},
      {"SHA3-256 (f) = " + H64, Tagged(kT, Algorithm::kSha3_256, H64, "f"), "SHA3-256 (f) = " + H64},
      {"SHA3-384 (f) = " + H96, Tagged(kT, Algorithm::kSha3_384, H96, "f"), "SHA3-384 (f) = " + H96},
      {"SHA3-512 (f) = " + H128, Tagged(kT, Algorithm::kSha3_512, H128, "f"), "SHA3-512 (f) = " + H128},
      {"SHA256 (p) = q) = " + H64, Tagged(kT, Algorithm::kSha256, H64, "p) = q"), "SHA256 (p) = q) = " + H64},
      {"SHA256 ((a)) = " + H64, Tagged(kT, Algorithm::kSha256, H64, "(a)"), "SHA256 ((a)) = " + H64},
      {"SHA256 ( a ) \t=\t" + H64, Tagged(kT, Algorithm::kSha256, H64, " a "), "SHA256 ( a ) = " + H64},
      {"\t\\SHA256 (a\\nb) = " + Hex(64, true) + "\r", Tagged(kT, Algorithm::kSha256, H64, "a\nb", true),
       "\\SHA256 (a\\nb) = " + H64},
      {"SHA256 (a\\b) = " + H64, Tagged(kT, Algorithm::kSha256, H64, "a\\b"), "SHA256 (a\\b) = " + H64},
      // openssl dgst: no blank before '(', OpenSSL 3 and 1.1 names
      {"SHA2-256(foo)= " + H64, Tagged(kO, Algorithm::kSha256, H64, "foo"), "SHA2-256(foo)= " + H64},
      {"SHA256(foo)= " + H64, Tagged(kO, Algorithm::kSha256, H64, "foo"), "SHA2-256(foo)= " + H64},
      {"SHA2-384(foo)= " + H96, Tagged(kO, Algorithm::kSha384, H96, "foo"), "SHA2-384(foo)= " + H96},
      {"SHA512(foo)=" + H128, Tagged(kO, Algorithm::kSha512, H128, "foo"), "SHA2-512(foo)= " + H128},
      {"SHA3-256(foo)= " + H64, Tagged(kO, Algorithm::kSha3_256, H64, "foo"), "SHA3-256(foo)= " + H64},
      {"MD5(foo)= " + H32, Tagged(kO, Algorithm::kMd5, H32, "foo"), "MD5(foo)= " + H32},
      {"SHA1(a b)= " + H40, Tagged(kO, Algorithm::kSha1, H40, "a b"), "SHA1(a b)= " + H40},
      // the rest of coreutils' family, shasum, rhash --bsd (padded tags) and OpenSSL's spellings
      {"SHA224 (f) = " + H56, Tagged(kT, Algorithm::kSha224, H56, "f"), "SHA224 (f) = " + H56},
      {"SHA2-224(f)= " + H56, Tagged(kO, Algorithm::kSha224, H56, "f"), "SHA2-224(f)= " + H56},
      {"SHA224(f)= " + H56, Tagged(kO, Algorithm::kSha224, H56, "f"), "SHA2-224(f)= " + H56},
      {"BLAKE2b (f) = " + H128, Tagged(kT, Algorithm::kBlake2b_512, H128, "f"), "BLAKE2b (f) = " + H128},
      {"BLAKE2b (f) = " + H64, Tagged(kT, Algorithm::kBlake2b_256, H64, "f"), "BLAKE2b-256 (f) = " + H64},
      {"BLAKE2b-256 (f) = " + H64, Tagged(kT, Algorithm::kBlake2b_256, H64, "f"), "BLAKE2b-256 (f) = " + H64},
      {"BLAKE2b-160 (f) = " + H40, Tagged(kT, Algorithm::kBlake2b_160, H40, "f"), "BLAKE2b-160 (f) = " + H40},
      {"BLAKE2B-512(f)= " + H128, Tagged(kO, Algorithm::kBlake2b_512, H128, "f"), "BLAKE2B-512(f)= " + H128},
      {"BLAKE2b512(f)= " + H128, Tagged(kO, Algorithm::kBlake2b_512, H128, "f"), "BLAKE2B-512(f)= " + H128},
      {"SHA512/256 (f) = " + H64, Tagged(kT, Algorithm::kSha512_256, H64, "f"), "SHA512/256 (f) = " + H64},
      {"SHA2-512/256(f)= " + H64, Tagged(kO, Algorithm::kSha512_256, H64, "f"), "SHA2-512/256(f)= " + H64},
      {"SHA512/224 (f) = " + H56, Tagged(kT, Algorithm::kSha512_224, H56, "f"), "SHA512/224 (f) = " + H56},
      {"RMD160 (f) = " + H40, Tagged(kT, Algorithm::kRipemd160, H40, "f"), "RMD160 (f) = " + H40},
      {"RIPEMD-160(f)= " + H40, Tagged(kO, Algorithm::kRipemd160, H40, "f"), "RIPEMD-160(f)= " + H40},
      {"SM3 (f) = " + H64, Tagged(kT, Algorithm::kSm3, H64, "f"), "SM3 (f) = " + H64},
      {"BLAKE3 (f) = " + H64, Tagged(kT, Algorithm::kBlake3, H64, "f"), "BLAKE3 (f) = " + H64},
      {"MD5   (a.txt) = " + H32, Tagged(kT, Algorithm::kMd5, H32, "a.txt"), "MD5 (a.txt) = " + H32},
      {"SHA1  (a.txt) = " + H40, Tagged(kT, Algorithm::kSha1, H40, "a.txt"), "SHA1 (a.txt) = " + H40},
      {"SHA256\t(f) = " + H64, Tagged(kT, Algorithm::kSha256, H64, "f"), "SHA256 (f) = " + H64},
      // base64, as cksum --base64 writes it: the padded length gives the size
      {"MD5 (f) = " + kB64Md5, Base64Entry(kT, Algorithm::kMd5, kMd5, "f"), "MD5 (f) = " + kB64Md5},
      {"SHA256 (f) = " + kB64Sha256, Base64Entry(kT, Algorithm::kSha256, kSha256, "f"), "SHA256 (f) = " + kB64Sha256},
      {"SHA2-256(f)= " + kB64Sha256, Base64Entry(kO, Algorithm::kSha256, kSha256, "f"), "SHA2-256(f)= " + kB64Sha256},
      {"BLAKE2b (f) = " + kB64Blake2b, Base64Entry(kT, Algorithm::kBlake2b_512, kBlake2b, "f"),
       "BLAKE2b (f) = " + kB64Blake2b},
      // 64 characters: hex of 32 bytes where they all are hex digits, else base64 of 48
      {"BLAKE2b (f) = " + H64, Tagged(kT, Algorithm::kBlake2b_256, H64, "f"), "BLAKE2b-256 (f) = " + H64},
      {"BLAKE2b (f) = " + H64.substr(0, 63) + "+", Base64Entry(kT, Algorithm::kBlake2b_384, "", "f"),
       "BLAKE2b-384 (f) = " + H64.substr(0, 63) + "+"},
      // shasum's modes that are read: text and binary
      {H64 + "  Ufoo", Untagged(kP, H64, "Ufoo"), H64 + "  Ufoo"},
      // b2sum -l: every length of 8 bits to 512, "BLAKE2b" alone meaning any
      {Hex(48) + "  a", Untagged(kP, Hex(48), "a"), Hex(48) + "  a"},
      {Hex(2) + " a", Untagged(kR, Hex(2), "a"), Hex(2) + " a"},
      {"BLAKE2b (f) = " + H56, Tagged(kT, Blake2bOf(224), H56, "f"), "BLAKE2b-224 (f) = " + H56},
      {"BLAKE2b-200 (f) = " + Hex(50), Tagged(kT, Blake2bOf(200), Hex(50), "f"), "BLAKE2b-200 (f) = " + Hex(50)},
      {"BLAKE2b-8 (f) = " + Hex(2), Tagged(kT, Blake2bOf(8), Hex(2), "f"), "BLAKE2b-8 (f) = " + Hex(2)},
      {"BLAKE2b-128 (f) = " + H32, Tagged(kT, Blake2bOf(128), H32, "f"), "BLAKE2b-128 (f) = " + H32},
      // xxhsum --tag, in both byte orders
      {"XXH32 (f) = " + Hex(8), Tagged(kT, Algorithm::kXxh32, Hex(8), "f"), "XXH32 (f) = " + Hex(8)},
      {"XXH64 (f) = " + Hex(16), Tagged(kT, Algorithm::kXxh64, Hex(16), "f"), "XXH64 (f) = " + Hex(16)},
      {"XXH3 (f) = " + Hex(16), Tagged(kT, Algorithm::kXxh3, Hex(16), "f"), "XXH3 (f) = " + Hex(16)},
      {"XXH128 (f) = " + H32, Tagged(kT, Algorithm::kXxh128, H32, "f"), "XXH128 (f) = " + H32},
      {"XXH32_LE (f) = " + Hex(8), Tagged(kT, Algorithm::kXxh32Le, Hex(8), "f"), "XXH32_LE (f) = " + Hex(8)},
      {"XXH64_LE (f) = " + Hex(16), Tagged(kT, Algorithm::kXxh64Le, Hex(16), "f"), "XXH64_LE (f) = " + Hex(16)},
      {"XXH3_LE (f) = " + Hex(16), Tagged(kT, Algorithm::kXxh3Le, Hex(16), "f"), "XXH3_LE (f) = " + Hex(16)},
      {"XXH128_LE (f) = " + H32, Tagged(kT, Algorithm::kXxh128Le, H32, "f"), "XXH128_LE (f) = " + H32},
      // rhash --crc32 --bsd
      {"CRC32 (f) = " + Hex(8, true), Tagged(kT, Algorithm::kCrc32, Hex(8), "f"), "CRC32 (f) = " + Hex(8)},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(Printable(c.line));
    std::optional<ListEntry> entry = ParseListLine(c.line);
    ASSERT_TRUE(entry.has_value());
    if (c.entry.hex.empty()) {
      // base64 whose digest is not written out here: its size tells the row
      EXPECT_EQ(entry->hex.size(), 2 * InfoOf(*c.entry.tagged).digest_size);
      EXPECT_EQ(entry->tagged, c.entry.tagged);
      EXPECT_TRUE(entry->base64);
    } else {
      EXPECT_EQ(*entry, c.entry);
    }
    EXPECT_EQ(Printable(FormatListLine(*entry)), Printable(c.canonical));
    EXPECT_EQ(ParseListLine(c.canonical), entry);
  }
}

TEST(ParseListLine, MalformedLines) {
  std::string non_hex = H64;
  non_hex[10] = 'g';
  // Bytes one bit away from a hex digit: folding case must not make them one.
  std::string near_digit = H64, near_letter = H64, near_upper = H64;
  near_digit[3] = '\x10';
  near_letter[3] = '`';
  near_upper[3] = 'G';
  // clang-format off
  const std::string cases[] = {
      "", " ", "\t", "\r", "#" + H64 + "  foo", "garbage", "\xff\xfe\x01",
      // no name, or no blank after the digest
      H64, H64 + " ", H64 + "  ", H64 + " *", H64 + "\r", H64 + "  \r",
      // digest: a length no algorithm has, a non-hex digit, something before it
      Hex(63) + "  foo", Hex(65) + "  foo", Hex(130) + "  foo", Hex(0) + "  foo", non_hex + "  foo",
      near_digit + "  foo", near_letter + "  foo", near_upper + "  foo",
      "x" + H64 + "  foo", "\\ " + H64 + "  foo", "\\\\" + H64 + "  foo",
      // escapes: only \\, \n and \r, never a final lone backslash
      "\\" + H64 + "  a\\tb", "\\" + H64 + "  foo\\", "\\" + H64 + "  \\x",
      // NUL anywhere
      H64 + "  fo" + std::string(1, '\0') + "o", std::string(1, '\0') + H64 + "  foo",
      // tag and length disagree; tags of algorithms not here; tags in the wrong case
      "SHA256 (foo) = " + H32, "MD5 (foo) = " + H64, "SHA3-512 (foo) = " + H64, "SHA2-256(foo)= " + H128,
      "BLAKE2b (foo) = " + Hex(130), "BLAKE2b-256 (foo) = " + H128, "BLAKE2b-200 (foo) = " + H64,
      "XXH64 (foo) = " + H32, "XXH128 (foo) = " + Hex(16), "XXH32_LE (foo) = " + Hex(16), "CRC32 (foo) = " + H40,
      "WHIRLPOOL (foo) = " + H128, "TIGER (foo) = " + Hex(48), "SHA512/256 (foo) = " + H128, "sha256 (foo) = " + H64,
      "BLAKE2s (foo) = " + H64,
      // tagged layout
      "SHA256 foo) = " + H64, "SHA256 (foo = " + H64,
      "SHA256 (foo) " + H64, "SHA256 (foo) == " + H64, "SHA256 (foo) = " + H64 + " ", "SHA256 () = " + H64,
      "SHA256 (foo) = " + non_hex, "SHA256 (foo) = (" + H64 + ")", "\\SHA256 (f\\oo) = " + H64,
      "\\SHA256 (fo\\) = " + H64, "SHA256", "SHA256 (",
      // base64 that is not canonical: padding missing or extra, stray bits,
      // the URL-safe alphabet, a length of no digest, or no size the tag has
      "MD5 (f) = " + kB64Md5.substr(0, 22), "MD5 (f) = " + kB64Md5 + "==", "MD5 (f) = 1B2M2Y8AsgTpgAmY7PhCfh==",
      "SHA256 (f) = 47DEQpj8HBSa-_TImW+5JCeuQeRkm5NMpJWZG3hSuFU=", "SHA256 (f) = " + kB64Sha256.substr(4),
      "SHA384 (f) = " + kB64Sha256, "MD5 (f) = 1B2M 2Y8AsgTpgAmY7PhCfg==", "MD5 (f) = ====",
      // shasum -U (universal newlines) and -0 (bits): not followed here
      H64 + " Ufoo", H64 + " ^foo", H64 + "\tUfoo",
  };
  // clang-format on
  for (const std::string& line : cases) {
    EXPECT_EQ(ParseListLine(line), std::nullopt) << Printable(line);
  }
}

TEST(IsCommentOrBlank, WhatCoreutilsSkipsUncounted) {
  for (std::string_view line : {"", "\r", "#", "# a comment", "#0123  foo"}) {
    EXPECT_TRUE(IsCommentOrBlank(line)) << Printable(line);
  }
  for (std::string_view line : {" ", "\t", "\r\r", " #", "\\#"}) {
    EXPECT_FALSE(IsCommentOrBlank(line)) << Printable(line);
  }
}

TEST(EscapeName, OnlyANameWithALineFeedIsEscaped) {
  struct Case {
    const char* path;
    const char* text;
    bool escaped;
  } cases[] = {
      {"foo", "foo", false},
      {"a\\b", "a\\b", false},
      {"c\rr", "c\rr", false},
      {"n\nl", "n\\nl", true},
      {"b\\a\nc\rd", "b\\\\a\\nc\\rd", true},
      {"\n", "\\n", true},
  };
  for (const Case& c : cases) {
    ResultName name = EscapeName(c.path);
    EXPECT_EQ(Printable(name.text), Printable(c.text)) << Printable(c.path);
    EXPECT_EQ(name.escaped, c.escaped) << Printable(c.path);
  }
}

}  // namespace

namespace {

// SFV lines: the path (blanks and all) and the CRC-32 as the last field;
// anything else is no SFV line.
TEST(ParseSfvLine, PathThenEightHexDigits) {
  struct Case {
    std::string line;
    std::optional<std::string> path;
    std::string crc;
  } cases[] = {
      {"a.bin 352441C2", "a.bin", "352441c2"},
      {"dir/a file.bin 352441c2", "dir/a file.bin", "352441c2"},
      {"a\t352441c2\r", "a", "352441c2"},
      {"a   352441c2  ", "a", "352441c2"},
      {"  lead 352441c2", "  lead", "352441c2"},
      {"dir\\f.txt 352441c2", "dir\\f.txt", "352441c2"},
      // written on Windows: a backslash parts folders
      {"dir\\sub\\f.txt 352441C2\r", "dir/sub/f.txt", "352441c2"},
      {"0123456789abcdef0123456789abcdef 352441c2", "0123456789abcdef0123456789abcdef", "352441c2"},
      // not SFV: the digest first, a CRC of another length or not hex,
      // no path, a comment
      {"352441c2 a", std::nullopt, ""},
      {"a 352441c", std::nullopt, ""},
      {"a 352441c2f", std::nullopt, ""},
      {"a 352441g2", std::nullopt, ""},
      {"352441c2", std::nullopt, ""},
      {" 352441c2", std::nullopt, ""},
      {"; a 352441c2", std::nullopt, ""},
      {"", std::nullopt, ""},
      {std::string("a\0b 352441c2", 12), std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.line));
    const std::optional<ListEntry> entry = ParseSfvLine(c.line);
    ASSERT_EQ(entry.has_value(), c.path.has_value());
    if (!entry) continue;
    EXPECT_EQ(entry->path, *c.path);
    EXPECT_EQ(entry->hex, c.crc);
    EXPECT_EQ(entry->tagged, Algorithm::kCrc32);
    EXPECT_EQ(ParseSfvLine(FormatListLine(*entry)), entry);
  }
  EXPECT_TRUE(IsSfvName("dir/Release.SFV"));
  EXPECT_TRUE(IsSfvName("x.sfv"));
  EXPECT_FALSE(IsSfvName("sfv"));
  EXPECT_FALSE(IsSfvName("x.sfv.txt"));
}

// Tags of algorithms we lack, in any case and either tagged form; a tag we
// compute, or a lacking name that is no tag, is none.
TEST(LackingTagOf, NamesTheAlgorithmOfTheTag) {
  struct Case {
    std::string line;
    const char* lacking;
  } cases[] = {
      {"WHIRLPOOL (f) = " + H128, "Whirlpool"},
      {"whirlpool(f)= " + H128, "Whirlpool"},
      {"  \\TIGER (a\\nb) = " + Hex(48), "Tiger"},
      {"GOST12-256 (f) = " + H64, "GOST R 34.11-2012"},
      {"GOST94 (f) = " + H64, "GOST R 34.11-94"},
      {"CRC32C (f) = " + Hex(8), "CRC-32C"},
      {"EDON-R512  (f) = " + H128, "EDON-R"},
      {"MD4(f)= " + H32, "MD4"},
      {"SHA256 (f) = " + H64, nullptr},
      {"CRC32 (f) = " + Hex(8), nullptr},
      {H128 + "  WHIRLPOOL (f)", nullptr},
      {"TIGERS (f) = " + Hex(48), nullptr},
  };
  for (const Case& c : cases) {
    const LackingAlgorithm* lacking = LackingTagOf(c.line);
    EXPECT_EQ(lacking != nullptr ? lacking->name : std::string_view("none"), c.lacking != nullptr ? c.lacking : "none")
        << c.line;
  }
}

}  // namespace
