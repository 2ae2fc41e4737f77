// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/candidates.h"

#include <array>
#include <initializer_list>
#include <string>

namespace {

// A name with case, separators and the words "sum"/"sums" taken out, so
// that "SHA3-256SUMS", "sha3sum256" and "sha3_256" all read "sha3256".
std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) folded.push_back(c);
  }
  for (std::string_view word : {"sums", "sum"}) {
    for (std::size_t at; (at = folded.find(word)) != std::string::npos;) folded.erase(at, word.size());
  }
  return folded;
}

// Whether the folded `word` is `name` or one of `spellings`, folded alike.
bool Names(const std::string& word, std::string_view name, std::initializer_list<const Spellings*> spellings) {
  if (Folded(name) == word) return true;
  for (const Spellings* names : spellings) {
    for (std::string_view spelling : *names) {
      if (!spelling.empty() && Folded(spelling) == word) return true;
    }
  }
  return false;
}

// The rows one folded word names: every spelling of a row, and the words
// of its hints ("b2" for the whole BLAKE2b family, b2sum's own lists).
AlgorithmSet NamedByWord(const std::string& word) {
  AlgorithmSet named;
  if (word.empty()) return named;
  for (const AlgorithmInfo& row : kAlgorithms) {
    if (Names(word, row.name, {&row.tags, &row.openssl, &row.hints})) {
      named.set(static_cast<std::size_t>(row.algorithm));
    }
  }
  return named;
}

// The algorithm we lack that one folded word names, by its name, tags or
// hints; null for none.
const LackingAlgorithm* LackingNamedByWord(const std::string& word) {
  if (word.empty()) return nullptr;
  for (const LackingAlgorithm& lacking : kLackingAlgorithms) {
    if (Names(word, lacking.name, {&lacking.tags, &lacking.hints})) return &lacking;
  }
  return nullptr;
}

std::string_view BaseName(std::string_view list_name) {
  const std::size_t slash = list_name.rfind('/');
  return slash == std::string_view::npos ? list_name : list_name.substr(slash + 1);
}

// The words of a list's name that may name its algorithm, folded, in the
// order they are read: the last extension ("x.iso.sha256", "x.md5sums";
// empty without one), then the whole name less its extensions
// ("SHA256SUMS", "sha256sum.txt").
std::array<std::string, 2> NameWords(std::string_view list_name) {
  const std::string_view base = BaseName(list_name);
  const std::size_t dot = base.rfind('.');
  return {dot == std::string_view::npos ? std::string() : Folded(base.substr(dot + 1)),
          Folded(base.substr(0, base.find('.')))};
}

}  // namespace

CandidateList Candidates(const ListEntry& entry, const AlgorithmSet& forced, const AlgorithmSet& named) {
  CandidateList list;
  if (entry.tagged) {
    list.algorithms[list.count++] = *entry.tagged;
    return list;
  }
  if (entry.hex.size() % 2 != 0) return list;
  for (Algorithm algorithm : RowsOf(entry.hex.size() / 2)) {
    const std::size_t at = static_cast<std::size_t>(algorithm);
    const bool allowed = forced.none() ? !InfoOf(algorithm).needs_hint || named.test(at) : forced.test(at);
    if (allowed) list.algorithms[list.count++] = algorithm;
  }
  return list;
}

AlgorithmSet AlgorithmsNamedByExtension(std::string_view list_name) { return NamedByWord(NameWords(list_name)[0]); }

AlgorithmSet AlgorithmsNamedBy(std::string_view list_name) {
  AlgorithmSet named;
  for (const std::string& word : NameWords(list_name)) {
    if ((named = NamedByWord(word)).any()) break;
  }
  return named;
}

const LackingAlgorithm* LackingNamedBy(std::string_view list_name) {
  if (AlgorithmsNamedBy(list_name).any()) return nullptr;
  for (const std::string& word : NameWords(list_name)) {
    if (const LackingAlgorithm* lacking = LackingNamedByWord(word)) return lacking;
  }
  return nullptr;
}

bool CandidateList::Has(Algorithm algorithm) const {
  for (Algorithm candidate : *this) {
    if (candidate == algorithm) return true;
  }
  return false;
}

namespace {

// Sorts the first `count` of `items` by `rank`, lowest first, keeping the
// order of equals: an insertion sort, with no allocation for a handful.
template <typename Rank>
void SortByRank(Algorithm* items, std::size_t count, Rank rank) {
  for (std::size_t i = 1; i < count; ++i) {
    const Algorithm moving = items[i];
    std::size_t j = i;
    for (; j > 0 && rank(items[j - 1]) > rank(moving); --j) items[j] = items[j - 1];
    items[j] = moving;
  }
}

}  // namespace

CandidateList OrderCandidates(CandidateList candidates, const AlgorithmSet& named, const CandidateList& learned) {
  auto rank = [&](Algorithm algorithm) -> std::size_t {
    for (std::size_t i = 0; i < learned.count; ++i) {
      if (learned.algorithms[i] == algorithm) return i;
    }
    if (named.test(static_cast<std::size_t>(algorithm))) return kMaxCandidates;
    return InfoOf(algorithm).rare ? kMaxCandidates + 2 : kMaxCandidates + 1;
  };
  SortByRank(candidates.algorithms.data(), candidates.count, rank);
  return candidates;
}

void MatchMemory::Learn(Algorithm algorithm) {
  matches_[static_cast<std::size_t>(algorithm)].fetch_add(1, std::memory_order_relaxed);
}

CandidateList MatchMemory::For(std::size_t digest_size) const {
  CandidateList learned;
  std::array<std::uint32_t, kAlgorithms.size()> counts{};
  for (Algorithm algorithm : RowsOf(digest_size)) {
    const std::size_t at = static_cast<std::size_t>(algorithm);
    counts[at] = matches_[at].load(std::memory_order_relaxed);
    if (counts[at] > 0) learned.algorithms[learned.count++] = algorithm;
  }
  SortByRank(learned.algorithms.data(), learned.count,
             [&](Algorithm a) { return ~counts[static_cast<std::size_t>(a)]; });
  return learned;
}
