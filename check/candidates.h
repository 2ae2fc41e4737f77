// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Which algorithms a list line may have been made with, and in which order
// to try them. A line is verified with its likeliest algorithm first; only
// when that does not match is the file read again, once, for all the rest.
// Pure functions over values, but for the memory of what matched.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/algorithms.h"
#include "check/list_line.h"

// A set of rows of kAlgorithms.
using AlgorithmSet = std::bitset<kAlgorithms.size()>;

// The algorithms of a line, in the order to try them.
struct CandidateList {
  std::array<Algorithm, kMaxCandidates> algorithms{};
  std::size_t count = 0;

  const Algorithm* begin() const { return algorithms.data(); }
  const Algorithm* end() const { return algorithms.data() + count; }
  bool empty() const { return count == 0; }
  Algorithm front() const { return algorithms[0]; }
  bool Has(Algorithm algorithm) const;
};

// The tag's algorithm; else every algorithm of the digest's length that is
// in `forced` (--tool), in table order. With `forced` empty, any of that
// length, but a row that needs a hint (BLAKE2b at a length of its own)
// only where `named`, the list's name, points at it. Empty: the line fits
// none, and is improperly formatted.
CandidateList Candidates(const ListEntry& entry, const AlgorithmSet& forced, const AlgorithmSet& named);

// The algorithms a list's own name points at: "SHA256SUMS",
// "sha256sum.txt", "x.iso.sha256", "SHA3-256SUMS", "B2SUMS", "x.md5sums"
// ... Case, separators and a "sum"/"sums" are not told apart. Empty when
// the name says nothing.
AlgorithmSet AlgorithmsNamedBy(std::string_view list_name);

// `candidates` put in the order to try them: those that matched earlier
// lines of the same length first, in the order `learned` gives them; then
// those the list's name points at; then the rest, in table order, the rare
// ones last. What the lines have shown comes before the name: a
// misleading name then costs one extra read, not one per line.
CandidateList OrderCandidates(CandidateList candidates, const AlgorithmSet& named, const CandidateList& learned);

// The algorithm we lack that a list's name points at ("x.iso.whirlpool",
// "TIGERSUMS"), by the same reading as AlgorithmsNamedBy; null where the
// name points at one we compute, or at none.
const LackingAlgorithm* LackingNamedBy(std::string_view list_name);

// The algorithms the last extension of a list's name names alone
// ("x.iso.sha256", "f.b2"); empty without one.
AlgorithmSet AlgorithmsNamedByExtension(std::string_view list_name);

// What matched earlier lines of a list: how often each algorithm did.
// Shared by the workers: it decides only which digests are computed first,
// never a verdict.
class MatchMemory {
 public:
  void Learn(Algorithm algorithm);
  // The algorithms of `digest_size` that matched earlier lines, the one
  // that matched most first (on a tie, table order: the commoner and
  // mostly the cheaper). A list whose lines alternate between two
  // algorithms then tries the same one first every time.
  CandidateList For(std::size_t digest_size) const;

 private:
  std::array<std::atomic<std::uint32_t>, kAlgorithms.size()> matches_{};
};
