// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The table of digest algorithms: every digest that ninesum computes or
// that a checksum list it reads may hold (coreutils' family, xxhsum, SFV).
// One row per algorithm, with the names lists give it and what computes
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
  kRipemd160,
  kSm3,
  kCrc32,
  kXxh32,
  kXxh32Le,
  kXxh64,
  kXxh64Le,
  kXxh3,
  kXxh3Le,
  kXxh128,
  kXxh128Le,
  // BLAKE2b at each of the 64 lengths b2sum -l writes, 8 bits apart:
  // kBlake2b_8 + n is BLAKE2b of 8 (n + 1) bits. Last, so that within a
  // digest length the other algorithms come first.
  kBlake2b_8,
  kBlake2b_160 = kBlake2b_8 + 19,
  kBlake2b_256 = kBlake2b_8 + 31,
  kBlake2b_384 = kBlake2b_8 + 47,
  kBlake2b_512 = kBlake2b_8 + 63,
};

// Spellings of one algorithm: at most this many of each kind. Kept as
// bare pointers, half the size of views: the table has some ninety rows,
// and the executable must start in a few MiB of address space.
inline constexpr std::size_t kMaxSpellings = 3;
struct Spellings {
  std::array<const char*, kMaxSpellings> text{};

  // Each spelling as a view; one left out is empty.
  struct Iterator {
    const char* const* at;
    constexpr std::string_view operator*() const { return *at != nullptr ? std::string_view(*at) : std::string_view(); }
    constexpr Iterator& operator++() {
      ++at;
      return *this;
    }
    constexpr bool operator!=(const Iterator& other) const { return at != other.at; }
  };
  constexpr Iterator begin() const { return {text.data()}; }
  constexpr Iterator end() const { return {text.data() + text.size()}; }
  constexpr std::string_view front() const { return *begin(); }
};

// What computes a digest.
enum class Engine : unsigned char {
  kLibgcrypt,  // libgcrypt, by the row's library name
  kMd5,        // digest/md5
  kBlake2b,    // digest/blake2b, at the row's length: libgcrypt has only four
  kBlake3,     // digest/blake3: no library of the distribution has it
  kXxh32,      // digest/xxhash, from libxxhash-dev
  kXxh64,
  kXxh3,
  kXxh128,
};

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
  std::string_view library;  // libgcrypt's name for it, for Engine::kLibgcrypt
  // Seldom seen in checksum lists: an untagged line tries it only after
  // the common algorithms of its length, in a read of its own, so that a
  // slow rare digest (SM3) does not set the pace for the common ones.
  bool rare = false;
  // Common, and so much cheaper than the others of its length that a
  // second read tries it alone, before them: a file of its lines then pays
  // for no slow digest beside it.
  bool quick = false;
  Engine engine = Engine::kLibgcrypt;
  // Words of a list's name that point at the row beside its own name and
  // tags ("b2" in B2SUMS, "xxh" in XXHSUMS, "sfv"), folded as list names
  // are: lowercase letters and digits only.
  Spellings hints{};
  // The digest's bytes are written in reverse (xxhsum --little-endian).
  bool little_endian = false;
  // No other family has a digest of this length: an untagged line of it is
  // read as this row only where a hint (--tool, the list's name) points at
  // it, so that a garbage line of hex is still improperly formatted.
  bool needs_hint = false;
};

namespace algorithm_rows {

// A row's name kept in the table itself, for the rows made by code.
struct Text {
  char chars[16]{};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {chars, size}; }
};

constexpr Text Blake2bName(std::size_t bits) {
  Text text;
  for (char c : std::string_view("BLAKE2b-")) text.chars[text.size++] = c;
  char digits[4]{};
  std::size_t count = 0;
  for (; bits > 0; bits /= 10) digits[count++] = static_cast<char>('0' + bits % 10);
  while (count > 0) text.chars[text.size++] = digits[--count];
  return text;
}

inline constexpr std::size_t kBlake2bLengths = 64;
inline constexpr std::array<Text, kBlake2bLengths> kBlake2bNames = [] {
  std::array<Text, kBlake2bLengths> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = Blake2bName(8 * (i + 1));
  return names;
}();

// The BLAKE2b lengths libgcrypt computes, with what OpenSSL calls them.
struct LibraryBlake2b {
  std::size_t bits;
  Spellings openssl;
  std::string_view library;
};
inline constexpr LibraryBlake2b kLibraryBlake2b[] = {
    {160, {"BLAKE2B-160"}, "BLAKE2B_160"},
    {256, {"BLAKE2B-256"}, "BLAKE2B_256"},
    {384, {"BLAKE2B-384"}, "BLAKE2B_384"},
    {512, {"BLAKE2B-512", "BLAKE2b512"}, "BLAKE2B_512"},
};

// clang-format off
// Within one digest length, the rows stand in the order of how common they
// are in checksum lists: that order is the one untagged lines try them in.
inline constexpr AlgorithmInfo kFixedRows[] = {
    {Algorithm::kMd5,         "MD5",         {"MD5"},                          {"MD5"},                          16, "MD5", false, false, Engine::kMd5},
    {Algorithm::kSha1,        "SHA-1",       {"SHA1", "SHA-1"},                {"SHA1"},                         20, "SHA1"},
    {Algorithm::kSha224,      "SHA-224",     {"SHA224", "SHA-224"},            {"SHA2-224", "SHA224"},           28, "SHA224"},
    {Algorithm::kSha256,      "SHA-256",     {"SHA256", "SHA-256"},            {"SHA2-256", "SHA256"},           32, "SHA256"},
    {Algorithm::kBlake3,      "BLAKE3",      {"BLAKE3"},                       {},                               32, {}, false, true, Engine::kBlake3, {"b3", "blake3"}},
    {Algorithm::kSha384,      "SHA-384",     {"SHA384", "SHA-384"},            {"SHA2-384", "SHA384"},           48, "SHA384"},
    {Algorithm::kSha512,      "SHA-512",     {"SHA512", "SHA-512"},            {"SHA2-512", "SHA512"},           64, "SHA512"},
    {Algorithm::kSha512_224,  "SHA-512/224", {"SHA512/224", "SHA-512/224"},    {"SHA2-512/224", "SHA512-224"},   28, "SHA512_224", true},
    {Algorithm::kSha512_256,  "SHA-512/256", {"SHA512/256", "SHA-512/256"},    {"SHA2-512/256", "SHA512-256"},   32, "SHA512_256", true},
    {Algorithm::kSha3_224,    "SHA3-224",    {"SHA3-224"},                     {"SHA3-224"},                     28, "SHA3-224"},
    {Algorithm::kSha3_256,    "SHA3-256",    {"SHA3-256"},                     {"SHA3-256"},                     32, "SHA3-256"},
    {Algorithm::kSha3_384,    "SHA3-384",    {"SHA3-384"},                     {"SHA3-384"},                     48, "SHA3-384"},
    {Algorithm::kSha3_512,    "SHA3-512",    {"SHA3-512"},                     {"SHA3-512"},                     64, "SHA3-512"},
    {Algorithm::kRipemd160,   "RIPEMD-160",  {"RMD160", "RIPEMD160", "RIPEMD-160"}, {"RIPEMD-160", "RIPEMD160", "RMD160"}, 20, "RIPEMD160"},
    {Algorithm::kSm3,         "SM3",         {"SM3"},                          {"SM3"},                          32, "SM3", true},
    // The CRC of SFV lists (cksfv, rhash --sfv): ISO 3309's, as libgcrypt's CRC32.
    {Algorithm::kCrc32,       "CRC-32",      {"CRC32"},                        {},                               4,  "CRC32", true, false, Engine::kLibgcrypt, {"sfv", "crc"}},
    // xxhsum's, its canonical (big-endian) hex first; --little-endian
    // writes the bytes the other way round and says so in its tags.
    // XXH128 is rare beside MD5, whose lists are far more common.
    {Algorithm::kXxh32,       "XXH32",       {"XXH32"},                        {},                               4,  {}, false, false, Engine::kXxh32,  {"xxh", "xxhash"}},
    {Algorithm::kXxh32Le,     "XXH32_LE",    {"XXH32_LE"},                     {},                               4,  {}, true, false,  Engine::kXxh32,  {"xxh", "xxhash"}, true},
    {Algorithm::kXxh64,       "XXH64",       {"XXH64"},                        {},                               8,  {}, false, false, Engine::kXxh64,  {"xxh", "xxhash"}},
    {Algorithm::kXxh64Le,     "XXH64_LE",    {"XXH64_LE"},                     {},                               8,  {}, true, false,  Engine::kXxh64,  {"xxh", "xxhash"}, true},
    {Algorithm::kXxh3,        "XXH3",        {"XXH3", "XXH3_64"},              {},                               8,  {}, false, false, Engine::kXxh3,   {"xxh", "xxhash"}},
    {Algorithm::kXxh3Le,      "XXH3_LE",     {"XXH3_LE"},                      {},                               8,  {}, true, false,  Engine::kXxh3,   {"xxh", "xxhash"}, true},
    {Algorithm::kXxh128,      "XXH128",      {"XXH128"},                       {},                               16, {}, true, false,  Engine::kXxh128, {"xxh", "xxhash"}},
    {Algorithm::kXxh128Le,    "XXH128_LE",   {"XXH128_LE"},                    {},                               16, {}, true, false,  Engine::kXxh128, {"xxh", "xxhash"}, true},
};
// clang-format on

// Whether a row of kFixedRows has a digest of `size` bytes.
constexpr bool FixedLength(std::size_t size) {
  for (const AlgorithmInfo& row : kFixedRows) {
    if (row.digest_size == size) return true;
  }
  return false;
}

// The row of BLAKE2b at 8 (index + 1) bits: libgcrypt's where it has the
// length, digest/blake2b's elsewhere; tags as b2sum --tag writes them
// ("BLAKE2b" alone at 512 bits, "BLAKE2b-N" else), and "BLAKE2b" is read
// at every length. A length another family also has comes after it, and
// only the four common ones share its tier; a length of BLAKE2b alone
// needs a hint.
constexpr AlgorithmInfo Blake2bRow(std::size_t index) {
  const std::size_t bits = 8 * (index + 1);
  const char* name = kBlake2bNames[index].chars;
  AlgorithmInfo row{static_cast<Algorithm>(static_cast<std::size_t>(Algorithm::kBlake2b_8) + index),
                    kBlake2bNames[index].view(),
                    bits == 512 ? Spellings{"BLAKE2b", name} : Spellings{name, "BLAKE2b"},
                    {},
                    bits / 8,
                    {},
                    true,
                    false,
                    Engine::kBlake2b,
                    {"b2", "blake2b", "blake2"}};
  for (const LibraryBlake2b& known : kLibraryBlake2b) {
    if (known.bits != bits) continue;
    row.openssl = known.openssl;
    row.library = known.library;
    row.engine = Engine::kLibgcrypt;
    row.rare = false;
  }
  row.needs_hint = !FixedLength(row.digest_size);
  return row;
}

inline constexpr std::size_t kRowCount = std::size(kFixedRows) + kBlake2bLengths;

}  // namespace algorithm_rows

inline constexpr std::array<AlgorithmInfo, algorithm_rows::kRowCount> kAlgorithms = [] {
  std::array<AlgorithmInfo, algorithm_rows::kRowCount> rows{};
  std::size_t at = 0;
  for (const AlgorithmInfo& row : algorithm_rows::kFixedRows) rows[at++] = row;
  for (std::size_t i = 0; i < algorithm_rows::kBlake2bLengths; ++i) rows[at++] = algorithm_rows::Blake2bRow(i);
  return rows;
}();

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

// The rows of each digest length, in table order: what an untagged line
// of that length may have been made with, found without a walk over the
// whole table for every line.
struct RowsOfSize {
  std::array<Algorithm, kMaxCandidates> algorithms{};
  std::size_t count = 0;

  constexpr const Algorithm* begin() const { return algorithms.data(); }
  constexpr const Algorithm* end() const { return algorithms.data() + count; }
};

inline constexpr std::array<RowsOfSize, kMaxDigestSize + 1> kRowsOfSize = [] {
  std::array<RowsOfSize, kMaxDigestSize + 1> sizes{};
  for (const AlgorithmInfo& row : kAlgorithms) {
    RowsOfSize& same = sizes[row.digest_size];
    same.algorithms[same.count++] = row.algorithm;
  }
  return sizes;
}();

// The rows whose digests are `digest_size` bytes long; none for a length
// no row has.
inline constexpr const RowsOfSize& RowsOf(std::size_t digest_size) {
  return kRowsOfSize[digest_size <= kMaxDigestSize ? digest_size : 0];
}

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
              "a 32-byte digest has six algorithms: SHA-256, BLAKE3, SHA-512/256, SHA3-256, SM3 "
              "and BLAKE2b-256; a new row of a shared length must be meant");
static_assert(kAlgorithms.back().algorithm == Algorithm::kBlake2b_512 && kAlgorithms.back().digest_size == 64,
              "the BLAKE2b rows run from 8 to 512 bits");

// BLAKE2b of `bits` (8 to 512, a multiple of 8).
inline constexpr Algorithm Blake2bOf(std::size_t bits) {
  return static_cast<Algorithm>(static_cast<std::size_t>(Algorithm::kBlake2b_8) + bits / 8 - 1);
}

inline constexpr const AlgorithmInfo& InfoOf(Algorithm algorithm) {
  return kAlgorithms[static_cast<std::size_t>(algorithm)];
}

// Algorithms that checksum lists hold (rhash's, openssl dgst's, the
// Windows tools') and this program does not compute. A line of one is
// never judged by another algorithm of its digest's length, which would
// call a good file FAILED: it is said once and left unverified. Tags are
// told apart without regard to case; hints are words of a list's name,
// folded as for kAlgorithms.
struct LackingAlgorithm {
  std::string_view name;
  Spellings tags;
  Spellings hints;
};

// clang-format off
inline constexpr LackingAlgorithm kLackingAlgorithms[] = {
    {"Whirlpool",         {"WHIRLPOOL"},                        {"whirlpool", "wrpl"}},
    {"Tiger",             {"TIGER", "TIGER2", "TIGER192"},      {"tiger", "tiger2"}},
    {"GOST R 34.11-94",   {"GOST94", "GOST", "GOST-CRYPTOPRO"}, {"gost", "gost94"}},
    {"GOST R 34.11-2012", {"GOST12-256", "GOST12-512", "STREEBOG256"}, {"gost12", "streebog"}},
    {"CRC-32C",           {"CRC32C"},                           {"crc32c"}},
    {"HAS-160",           {"HAS-160", "HAS160"},                {"has160"}},
    {"EDON-R",            {"EDON-R256", "EDON-R512"},           {"edonr", "edonr256", "edonr512"}},
    {"AICH",              {"AICH"},                             {"aich"}},
    {"TTH",               {"TTH"},                              {"tth"}},
    {"Snefru",            {"SNEFRU-128", "SNEFRU-256", "SNEFRU"}, {"snefru", "snefru128", "snefru256"}},
    {"ED2K",              {"ED2K"},                             {"ed2k"}},
    {"BTIH",              {"BTIH"},                             {"btih"}},
    {"MD4",               {"MD4"},                              {"md4"}},
    {"MD2",               {"MD2"},                              {"md2"}},
    {"MDC-2",             {"MDC2"},                             {"mdc2"}},
    {"SHAKE128",          {"SHAKE128", "SHAKE-128"},            {"shake128"}},
    {"SHAKE256",          {"SHAKE256", "SHAKE-256"},            {"shake256"}},
    {"BLAKE2s",           {"BLAKE2s", "BLAKE2S-256", "BLAKE2s256"}, {"blake2s", "b2s"}},
};
// clang-format on
