// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/candidates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "check/check_options.h"

namespace {

using A = Algorithm;

// The digest is `hex_digits` copies of 'a', two digits to the byte, so Line(64) stands for a
// 32-byte, 256-bit digest. Giving a tag also makes the entry kTagged; without one it is kPlain,
// and only the digest's length says which algorithms fit.
ListEntry Line(std::size_t hex_digits, std::optional<Algorithm> tag = std::nullopt) {
  return {tag ? LineForm::kTagged : LineForm::kPlain, tag, std::string(hex_digits, 'a'), "f", false};
}

// Bits are indexed by the enumerator's value, so the order given is lost and naming an algorithm
// twice changes nothing.
AlgorithmSet Set(std::initializer_list<Algorithm> algorithms) {
  AlgorithmSet set;
  for (Algorithm a : algorithms) set.set(static_cast<std::size_t>(a));
  return set;
}

// Copies the list in the order it would be tried, so that comparing two results compares order as
// well as membership.
std::vector<Algorithm> Listed(const CandidateList& list) { return {list.begin(), list.end()}; }

// Walks the enumerators from the 8-bit length to the 512-bit one, both included. This relies on
// the BLAKE2b lengths standing next to each other in Algorithm: an enumerator of another family
// put between them would join the set.
AlgorithmSet Blake2bFamily() {
  AlgorithmSet set;
  for (auto row = static_cast<std::size_t>(Blake2bOf(8)); row <= static_cast<std::size_t>(A::kBlake2b_512); ++row)
    set.set(row);
  return set;
}

// A tag settles the algorithm even against a forced set: tagged MD5 with SHA-256 forced stays MD5.
// A forced set is cut down to the digest's length, so the whole BLAKE2b family on 64 digits leaves
// only the 256-bit one, and MD5 forced on 64 digits leaves nothing instead of falling back to the
// others. It also outranks the list's name: SHA-256 forced on 50 digits in B2SUMS gives no
// candidate.
TEST(Candidates, TagThenForcedToolThenEveryAlgorithmOfTheLength) {
  struct Case {
    ListEntry entry;
    // An empty set means that no tool was forced.
    AlgorithmSet forced;
    const char* list_name;
    // In the order they are to be tried; empty where the line can't be checked with what is known.
    std::vector<Algorithm> expected;
  } cases[] = {
      {Line(32, A::kMd5), Set({A::kSha256}), "SUMS", {A::kMd5}},
      {Line(64, A::kSha3_256), {}, "SUMS", {A::kSha3_256}},
      {Line(50, Blake2bOf(200)), {}, "SUMS", {Blake2bOf(200)}},
      {Line(64), Set({A::kSha3_256}), "SUMS", {A::kSha3_256}},
      {Line(64), Set({A::kMd5}), "SUMS", {}},
      {Line(64), Blake2bFamily(), "SUMS", {A::kBlake2b_256}},
      {Line(32), Blake2bFamily(), "SUMS", {Blake2bOf(128)}},
      {Line(8), {}, "SUMS", {A::kCrc32, A::kXxh32, A::kXxh32Le, Blake2bOf(32)}},
      {Line(16), {}, "SUMS", {A::kXxh64, A::kXxh64Le, A::kXxh3, A::kXxh3Le, Blake2bOf(64)}},
      {Line(32), {}, "SUMS", {A::kMd5, A::kXxh128, A::kXxh128Le, Blake2bOf(128)}},
      {Line(40), {}, "SUMS", {A::kSha1, A::kRipemd160, A::kBlake2b_160}},
      {Line(56), {}, "SUMS", {A::kSha224, A::kSha512_224, A::kSha3_224, Blake2bOf(224)}},
      {Line(64), {}, "SUMS", {A::kSha256, A::kBlake3, A::kSha512_256, A::kSha3_256, A::kSm3, A::kBlake2b_256}},
      {Line(64), Set({A::kBlake3}), "SUMS", {A::kBlake3}},
      {Line(96), {}, "SUMS", {A::kSha384, A::kSha3_384, A::kBlake2b_384}},
      {Line(128), {}, "SUMS", {A::kSha512, A::kSha3_512, A::kBlake2b_512}},
      // a length of BLAKE2b alone wants a hint: --tool or the list's name
      {Line(50), {}, "SUMS", {}},
      {Line(2), {}, "CHECKSUMS", {}},
      {Line(50), {}, "B2SUMS", {Blake2bOf(200)}},
      {Line(112), {}, "x.iso.b2", {Blake2bOf(448)}},
      {Line(2), {}, "b2sums.txt", {Blake2bOf(8)}},
      {Line(50), Blake2bFamily(), "SUMS", {Blake2bOf(200)}},
      {Line(50), Set({A::kSha256}), "B2SUMS", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Listed(Candidates(c.entry, c.forced, AlgorithmsNamedBy(c.list_name))), c.expected)
        << FormatListLine(c.entry) << " in " << c.list_name;
  }
}

// For each rule of the order, which algorithm is tried first: what earlier
// lines matched, then the list's name, then table order.
TEST(OrderCandidates, EarlierMatchThenNameThenTableOrder) {
  // The lengths used here are ones that have candidates without any hint. A length of BLAKE2b
  // alone, such as 50 digits, would give an empty list and stop the test at the assertion below.
  struct Case {
    const char* list_name;
    std::size_t hex_digits;
    // What earlier lines of the list matched, at most one algorithm here; nullopt for a list that
    // has taught nothing yet.
    std::optional<Algorithm> learned;
    Algorithm first;
  } cases[] = {
      {"SUMS", 64, std::nullopt, A::kSha256},
      {"SUMS", 128, std::nullopt, A::kSha512},
      {"SUMS", 64, A::kSha3_256, A::kSha3_256},
      // what earlier lines taught outranks a misleading name
      {"SHA256SUMS", 64, A::kSha3_256, A::kSha3_256},
      {"SHA256SUMS", 64, std::nullopt, A::kSha256},
      {"SHA3-256SUMS", 64, std::nullopt, A::kSha3_256},
      {"dir/sha3sum256.txt", 64, std::nullopt, A::kSha3_256},
      {"image.iso.sha3-256", 64, std::nullopt, A::kSha3_256},
      {"sha512sum.txt", 128, A::kSha3_512, A::kSha3_512},
      {"sha512sum.txt", 128, std::nullopt, A::kSha512},
      {"sha512sum.txt", 128, A::kSha512, A::kSha512},
      {"SHA512SUMS", 128, std::nullopt, A::kSha512},
      {"x.sha512", 128, std::nullopt, A::kSha512},
      {"B2SUMS", 128, std::nullopt, A::kBlake2b_512},
      {"B2SUMS", 64, std::nullopt, A::kBlake2b_256},
      {"x.b2", 64, std::nullopt, A::kBlake2b_256},
      {"SHA512256SUMS", 64, std::nullopt, A::kSha512_256},
      {"x.sm3", 64, std::nullopt, A::kSm3},
      // b3sum's lists
      {"B3SUMS", 64, std::nullopt, A::kBlake3},
      {"release.b3", 64, std::nullopt, A::kBlake3},
      {"x.iso.blake3", 64, std::nullopt, A::kBlake3},
      {"BLAKE3SUMS.txt", 64, std::nullopt, A::kBlake3},
      {"B3SUMS", 64, A::kSha256, A::kSha256},
      {"/var/lib/dpkg/info/bash.md5sums", 32, std::nullopt, A::kMd5},
      {"RMD160SUMS", 40, std::nullopt, A::kRipemd160},
      // a name for another length says nothing about this one
      {"SHA3-512SUMS", 64, std::nullopt, A::kSha256},
      {"MD5SUMS", 64, A::kSm3, A::kSm3},
      {"CHECKSUMS", 64, std::nullopt, A::kSha256},
      {"SUMS", 16, std::nullopt, A::kXxh64},
      {"XXH3SUMS", 16, std::nullopt, A::kXxh3},
      {"x.xxh3", 16, std::nullopt, A::kXxh3},
      {"xxh64sum.txt", 16, std::nullopt, A::kXxh64},
      {"SUMS", 32, std::nullopt, A::kMd5},
      {"SUMS", 32, A::kXxh128, A::kXxh128},
      {"x.xxh128", 32, std::nullopt, A::kXxh128},
      {"XXH128SUMS", 32, std::nullopt, A::kXxh128},
      {"SUMS", 8, std::nullopt, A::kXxh32},
      {"x.xxh32", 8, std::nullopt, A::kXxh32},
      {"files.sfv", 8, std::nullopt, A::kCrc32},
      {"B2SUMS", 32, std::nullopt, Blake2bOf(128)},
      {"B2SUMS", 16, std::nullopt, Blake2bOf(64)},
      {"SUMS", 40, std::nullopt, A::kSha1},
  };
  for (const Case& c : cases) {
    CandidateList learned;
    if (c.learned) learned.algorithms[learned.count++] = *c.learned;
    // Candidates gets neither a forced set nor a name, so it returns everything of that length,
    // and the name can act only through the ordering. For B2SUMS with 64 digits, SHA-256 heads the
    // list going in and BLAKE2b-256 coming out.
    const CandidateList order =
        OrderCandidates(Candidates(Line(c.hex_digits), {}, {}), AlgorithmsNamedBy(c.list_name), learned);
    // front() below needs an element, so an empty order ends the test here.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), c.first) << c.list_name << " " << c.hex_digits;
    // Ordering only reorders.
    std::vector<Algorithm> sorted = Listed(order);
    // Sorting undoes the ordering, so a dropped, added or repeated candidate shows up as a
    // difference. The other side is not sorted, which also holds Candidates to ascending
    // enumerator order when it has no hint.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Listed(Candidates(Line(c.hex_digits), {}, {}))) << c.list_name;
  }
}

// A list named for an algorithm we lack: its name, however it is spelt;
// a name of one we compute never is.
TEST(LackingNamedBy, ExtensionOrNameOfAnAlgorithmWeLack) {
  // A null `lacking` expects no match. The extension decides over the stem: whirlpool.sha256 names
  // an algorithm that is computed, so nothing is reported although the stem alone would match.
  struct Case {
    const char* list_name;
    const char* lacking;
  } cases[] = {
      {"x.bin.whirlpool", "Whirlpool"},
      {"WHIRLPOOLSUMS", "Whirlpool"},
      {"dir/f.tiger", "Tiger"},
      {"f.gost", "GOST R 34.11-94"},
      {"f.crc32c", "CRC-32C"},
      {"f.has160", "HAS-160"},
      {"f.edonr", "EDON-R"},
      {"f.aich", "AICH"},
      {"f.tth", "TTH"},
      {"f.snefru", "Snefru"},
      {"MD4SUMS", "MD4"},
      {"f.sha256", nullptr},
      {"SUMS", nullptr},
      {"f.sfv", nullptr},
      {"B2SUMS", nullptr},
      {"x.md5", nullptr},
      {"whirlpool.sha256", nullptr},
  };
  for (const Case& c : cases) {
    const LackingAlgorithm* lacking = LackingNamedBy(c.list_name);
    // Both sides turn null into "none", so the pointer is never followed when nothing was found,
    // and the names are compared by their text, not by address.
    EXPECT_EQ(lacking != nullptr ? lacking->name : std::string_view("none"), c.lacking != nullptr ? c.lacking : "none")
        << c.list_name;
  }
}

// A list that has shown several algorithms of one length keeps all of
// them, the one that matched most first, table order on a tie: lines that
// alternate between two algorithms try the same one first every time.
TEST(MatchMemory, EveryAlgorithmShownPerLengthMostMatchedFirst) {
  // Learn files an algorithm under its digest's length, and For asks by that length in bytes, not
  // hex digits: 32 for SHA-256 and its like, 64 for SHA-512.
  MatchMemory memory;
  EXPECT_TRUE(memory.For(32).empty());
  memory.Learn(A::kSha3_256);
  memory.Learn(A::kSha512);
  EXPECT_EQ(Listed(memory.For(32)), std::vector{A::kSha3_256});
  EXPECT_EQ(Listed(memory.For(64)), std::vector{A::kSha512});
  // One match each now, so table order decides and SHA-256 goes first although it was learned
  // later.
  memory.Learn(A::kSha256);
  // The outer parentheses keep the comma within the braces from being read as one between the
  // macro's arguments.
  EXPECT_EQ(Listed(memory.For(32)), (std::vector{A::kSha256, A::kSha3_256}));
  // Two matches against one: the count now outweighs table order.
  memory.Learn(A::kSha3_256);
  EXPECT_EQ(Listed(memory.For(32)), (std::vector{A::kSha3_256, A::kSha256}));
  // SM3 ties with SHA-256 at one match each and comes after it by table order, while SHA3-256
  // keeps the lead with two.
  memory.Learn(A::kSm3);
  EXPECT_EQ(Listed(memory.For(32)), (std::vector{A::kSha3_256, A::kSha256, A::kSm3}));
  // Nothing of 20 bytes was learned, and matches of other lengths must not leak into the answer.
  EXPECT_TRUE(memory.For(20).empty());
}

}  // namespace
