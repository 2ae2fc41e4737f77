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
};

// The tag's algorithm; else every algorithm of the digest's length that is
// in `forced` (any, when `forced` is empty), in table order. Empty: the
// line fits none, and is improperly formatted.
CandidateList Candidates(const ListEntry& entry, const AlgorithmSet& forced);

// The algorithms a list's own name points at: "SHA256SUMS",
// "sha256sum.txt", "x.iso.sha256", "SHA3-256SUMS", "B2SUMS", "x.md5sums"
// ... Case, separators and a "sum"/"sums" are not told apart. Empty when
// the name says nothing.
AlgorithmSet AlgorithmsNamedBy(std::string_view list_name);

// The algorithms the last extension of a list's name names alone
// ("x.iso.sha256", "f.b2"); empty without one.
AlgorithmSet AlgorithmsNamedByExtension(std::string_view list_name);

// `candidates` put in the order to try them: the one that matched earlier
// lines of the same length first, then those the list's name points at,
// then the rest, in table order (the commoner algorithm of a length first).
CandidateList OrderCandidates(CandidateList candidates, const AlgorithmSet& named, std::optional<Algorithm> learned);

// What matched earlier lines of a list, one algorithm per digest length.
// Shared by the workers: it decides only which digest is computed first,
// never a verdict.
class MatchMemory {
 public:
  void Learn(Algorithm algorithm);
  std::optional<Algorithm> For(std::size_t digest_size) const;

 private:
  // The algorithm's row plus one, 0 for none, by digest size.
  std::array<std::atomic<unsigned char>, kMaxDigestSize + 1> by_size_{};
};
