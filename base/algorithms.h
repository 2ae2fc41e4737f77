// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The table of digest algorithms: every digest that ninesum computes or
// that a checksum list from coreutils' family may hold. One row per
// algorithm, with the names lists give it and the library's own name for
// it, so that the list reader, the verifier and the digest layer read the
// same facts from one place.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The program's own names for the digests. The row order of kAlgorithms
// follows this order.
enum class Algorithm {
  kMd5,
  kSha1,
  kSha224,
  kSha256,
  kBlake3,
  kSha384,
  kSha512,
  kSha512_224,
  kSha512_256,
  kSha3_224,
  kSha3_256,
  kSha3_384,
  kSha3_512,
  kBlake2b_160,
  kBlake2b_256,
  kBlake2b_384,
  kBlake2b_512,
  kRipemd160,
  kSm3,
};

// Spellings of one algorithm: at most this many of each kind.
inline constexpr std::size_t kMaxSpellings = 3;
using Spellings = std::array<std::string_view, kMaxSpellings>;

struct AlgorithmInfo {
  Algorithm algorithm;
  std::string_view name;  // as a person reads it: "SHA-256"
  // The tags of `TAG (PATH) = HEX` lines, the one coreutils (or the BSD
  // tools) write first. A tag may be shared by several rows of one family
  // ("BLAKE2b"); the digest's length then tells which row a line means.
  Spellings tags;
  // The names `openssl dgst` writes in `NAME(PATH)= HEX`, OpenSSL 3's first.
  Spellings openssl;
  std::size_t digest_size;   // bytes; the hex text is twice as long
  std::string_view library;  // the digest library's name for it (none knows BLAKE3: it is ours)
  // Seldom seen in checksum lists: an untagged line tries it only after
  // the common algorithms of its length, in a read of its own, so that a
  // slow rare digest (SM3) does not set the pace for the common ones.
  bool rare = false;
  // Common, and so much cheaper than the others of its length that a
  // second read tries it alone, before them: a file of its lines then pays
  // for no slow digest beside it.
  bool quick = false;
};

// clang-format off
// Within one digest length, the rows stand in the order of how common they
// are in checksum lists: that order is the one untagged lines try them in.
inline constexpr std::array<AlgorithmInfo, 19> kAlgorithms = {{
    {Algorithm::kMd5,         "MD5",         {"MD5"},                          {"MD5"},                          16, "MD5"},
    {Algorithm::kSha1,        "SHA-1",       {"SHA1", "SHA-1"},                {"SHA1"},                         20, "SHA1"},
    {Algorithm::kSha224,      "SHA-224",     {"SHA224", "SHA-224"},            {"SHA2-224", "SHA224"},           28, "SHA224"},
    {Algorithm::kSha256,      "SHA-256",     {"SHA256", "SHA-256"},            {"SHA2-256", "SHA256"},           32, "SHA256"},
    {Algorithm::kBlake3,      "BLAKE3",      {"BLAKE3"},                       {},                               32, "BLAKE3", false, true},
    {Algorithm::kSha384,      "SHA-384",     {"SHA384", "SHA-384"},            {"SHA2-384", "SHA384"},           48, "SHA384"},
    {Algorithm::kSha512,      "SHA-512",     {"SHA512", "SHA-512"},            {"SHA2-512", "SHA512"},           64, "SHA512"},
    {Algorithm::kSha512_224,  "SHA-512/224", {"SHA512/224", "SHA-512/224"},    {"SHA2-512/224", "SHA512-224"},   28, "SHA512_224", true},
    {Algorithm::kSha512_256,  "SHA-512/256", {"SHA512/256", "SHA-512/256"},    {"SHA2-512/256", "SHA512-256"},   32, "SHA512_256", true},
    {Algorithm::kSha3_224,    "SHA3-224",    {"SHA3-224"},                     {"SHA3-224"},                     28, "SHA3-224"},
    {Algorithm::kSha3_256,    "SHA3-256",    {"SHA3-256"},                     {"SHA3-256"},                     32, "SHA3-256"},
    {Algorithm::kSha3_384,    "SHA3-384",    {"SHA3-384"},                     {"SHA3-384"},                     48, "SHA3-384"},
    {Algorithm::kSha3_512,    "SHA3-512",    {"SHA3-512"},                     {"SHA3-512"},                     64, "SHA3-512"},
    {Algorithm::kBlake2b_160, "BLAKE2b-160", {"BLAKE2b-160", "BLAKE2b"},       {"BLAKE2B-160"},                  20, "BLAKE2B_160"},
    {Algorithm::kBlake2b_256, "BLAKE2b-256", {"BLAKE2b-256", "BLAKE2b"},       {"BLAKE2B-256"},                  32, "BLAKE2B_256"},
    {Algorithm::kBlake2b_384, "BLAKE2b-384", {"BLAKE2b-384", "BLAKE2b"},       {"BLAKE2B-384"},                  48, "BLAKE2B_384"},
    {Algorithm::kBlake2b_512, "BLAKE2b-512", {"BLAKE2b", "BLAKE2b-512"},       {"BLAKE2B-512", "BLAKE2b512"},    64, "BLAKE2B_512"},
    {Algorithm::kRipemd160,   "RIPEMD-160",  {"RMD160", "RIPEMD160", "RIPEMD-160"}, {"RIPEMD-160", "RIPEMD160", "RMD160"}, 20, "RIPEMD160"},
    {Algorithm::kSm3,         "SM3",         {"SM3"},                          {"SM3"},                          32, "SM3", true},
}};
// clang-format on

// The longest digest of the table, in bytes.
inline constexpr std::size_t kMaxDigestSize = [] {
  std::size_t most = 0;
  for (const AlgorithmInfo& row : kAlgorithms) most = row.digest_size > most ? row.digest_size : most;
  return most;
}();

// The most rows that share one digest length: how many algorithms an
// untagged line of that length may have been made with.
inline constexpr std::size_t kMaxCandidates = [] {
  std::size_t most = 0;
  for (const AlgorithmInfo& row : kAlgorithms) {
    std::size_t same = 0;
    for (const AlgorithmInfo& other : kAlgorithms) same += other.digest_size == row.digest_size ? 1 : 0;
    most = same > most ? same : most;
  }
  return most;
}();

// The rows follow the enumeration, so that a lookup is an index.
inline constexpr bool RowsFollowEnum() {
  for (std::size_t i = 0; i < kAlgorithms.size(); ++i) {
    if (static_cast<std::size_t>(kAlgorithms[i].algorithm) != i) return false;
  }
  return true;
}
static_assert(RowsFollowEnum(), "kAlgorithms must list the algorithms in the order of the enumeration");
static_assert(kMaxDigestSize == 64, "hex buffers and the list reader assume digests of at most 64 bytes");
static_assert(kMaxCandidates == 6,
              "a 32-byte digest has six algorithms: SHA-256, BLAKE3, SHA-512/256, SHA3-256, "
              "BLAKE2b-256 and SM3; a new row of a shared length must be meant");

inline constexpr const AlgorithmInfo& InfoOf(Algorithm algorithm) {
  return kAlgorithms[static_cast<std::size_t>(algorithm)];
}
