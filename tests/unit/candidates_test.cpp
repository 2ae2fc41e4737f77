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

ListEntry Line(std::size_t hex_digits, std::optional<Algorithm> tag = std::nullopt) {
  return {tag ? LineForm::kTagged : LineForm::kPlain, tag, std::string(hex_digits, 'a'), "f", false};
}

AlgorithmSet Set(std::initializer_list<Algorithm> algorithms) {
  AlgorithmSet set;
  for (Algorithm a : algorithms) set.set(static_cast<std::size_t>(a));
  return set;
}

std::vector<Algorithm> Listed(const CandidateList& list) { return {list.begin(), list.end()}; }

TEST(Candidates, TagThenForcedToolThenEveryAlgorithmOfTheLength) {
  struct Case {
    ListEntry entry;
    AlgorithmSet forced;
    std::vector<Algorithm> expected;
  } cases[] = {
      {Line(32, A::kMd5), Set({A::kSha256}), {A::kMd5}},
      {Line(64, A::kSha3_256), {}, {A::kSha3_256}},
      {Line(64), Set({A::kSha3_256}), {A::kSha3_256}},
      {Line(64), Set({A::kMd5}), {}},
      {Line(64), Set({A::kBlake2b_160, A::kBlake2b_256, A::kBlake2b_384, A::kBlake2b_512}), {A::kBlake2b_256}},
      {Line(32), {}, {A::kMd5}},
      {Line(40), {}, {A::kSha1, A::kBlake2b_160, A::kRipemd160}},
      {Line(56), {}, {A::kSha224, A::kSha512_224, A::kSha3_224}},
      {Line(64), {}, {A::kSha256, A::kBlake3, A::kSha512_256, A::kSha3_256, A::kBlake2b_256, A::kSm3}},
      {Line(64), Set({A::kBlake3}), {A::kBlake3}},
      {Line(96), {}, {A::kSha384, A::kSha3_384, A::kBlake2b_384}},
      {Line(128), {}, {A::kSha512, A::kSha3_512, A::kBlake2b_512}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Listed(Candidates(c.entry, c.forced)), c.expected) << FormatListLine(c.entry);
  }
}

// For each rule of the order, which algorithm is tried first: what earlier
// lines matched, then the list's name, then table order.
TEST(OrderCandidates, EarlierMatchThenNameThenTableOrder) {
  struct Case {
    const char* list_name;
    std::size_t hex_digits;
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
  };
  for (const Case& c : cases) {
    CandidateList learned;
    if (c.learned) learned.algorithms[learned.count++] = *c.learned;
    const CandidateList order =
        OrderCandidates(Candidates(Line(c.hex_digits), {}), AlgorithmsNamedBy(c.list_name), learned);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), c.first) << c.list_name << " " << c.hex_digits;
    // Ordering only reorders.
    std::vector<Algorithm> sorted = Listed(order);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, Listed(Candidates(Line(c.hex_digits), {}))) << c.list_name;
  }
}

// A list that has shown several algorithms of one length keeps all of
// them, the one that matched most first, table order on a tie: lines that
// alternate between two algorithms try the same one first every time.
TEST(MatchMemory, EveryAlgorithmShownPerLengthMostMatchedFirst) {
  MatchMemory memory;
  EXPECT_TRUE(memory.For(32).empty());
  memory.Learn(A::kSha3_256);
  memory.Learn(A::kSha512);
  EXPECT_EQ(Listed(memory.For(32)), std::vector{A::kSha3_256});
  EXPECT_EQ(Listed(memory.For(64)), std::vector{A::kSha512});
  memory.Learn(A::kSha256);
  EXPECT_EQ(Listed(memory.For(32)), (std::vector{A::kSha256, A::kSha3_256}));
  memory.Learn(A::kSha3_256);
  EXPECT_EQ(Listed(memory.For(32)), (std::vector{A::kSha3_256, A::kSha256}));
  memory.Learn(A::kSm3);
  EXPECT_EQ(Listed(memory.For(32)), (std::vector{A::kSha3_256, A::kSha256, A::kSm3}));
  EXPECT_TRUE(memory.For(20).empty());
}

}  // namespace
