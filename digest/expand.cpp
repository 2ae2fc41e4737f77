// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/expand.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

#include "base/paths.h"
#include "digest/pattern.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Every entry name but "." and "..". readdir answers NULL both at the end
// and on an error; either way the names read so far are what there is.
std::vector<std::string> ReadNames(DIR* dir) {
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  return names;
}

// The slashes that follow the first element holding a special character.
// Each one is a directory level whose names come from listings rather than
// from the operand's own text.
std::vector<std::size_t> SlashesAfterFirstSpecial(std::string_view pattern) {
  std::vector<std::size_t> slashes;
  std::size_t pos = pattern.find_first_of("*?[\\");
  while (pos != std::string_view::npos) {
    pos = pattern.find('/', pos);
    if (pos != std::string_view::npos) slashes.push_back(pos++);
  }
  return slashes;
}

// A pattern's directory part and final element, split at its last slash.
struct Split {
  std::string directory;
  std::string_view element;
};

Split SplitLast(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  if (slash == std::string_view::npos) return {".", pattern};
  if (slash == 0) return {"/", pattern.substr(1)};
  return {std::string(pattern.substr(0, slash)), pattern.substr(slash + 1)};
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The elements a pattern's listings match, each parsed once for all the
// names it meets: `first` and then the element after each of `levels`.
// nullopt when any of them is malformed. The elements before `first` hold
// no special byte and so cannot be malformed.
std::optional<std::vector<CompiledElement>> CompileLevels(std::string_view pattern, std::string_view first,
                                                          const std::vector<std::size_t>& levels) {
  std::vector<CompiledElement> elements;
  elements.reserve(levels.size() + 1);
  std::optional<CompiledElement> element = CompileElement(first);
  for (std::size_t i = 0; element; ++i) {
    elements.push_back(std::move(*element));
    if (i == levels.size()) return elements;
    const std::size_t begin = levels[i] + 1;
    const std::size_t end = i + 1 < levels.size() ? levels[i + 1] : pattern.size();
    element = CompileElement(pattern.substr(begin, end - begin));
  }
  return std::nullopt;
}

// New paths wait, unsorted, at the end of the list until there are as many
// of them as distinct paths before them (or a small batch); then they are
// sorted and merged in, and duplicates go. So the list stays within a
// small multiple of the distinct paths however often operands repeat one
// another (200 copies of one pattern need about what one copy needs),
// while merging after every operand would cost time quadratic in the
// operands: 10 000 literal operands each merged into the whole list.
constexpr std::size_t kMinimumBatch = 1024;

void Consolidate(std::vector<std::string>& list, std::size_t& sorted) {
  const auto middle = list.begin() + static_cast<std::ptrdiff_t>(sorted);
  std::sort(middle, list.end());
  std::inplace_merge(list.begin(), middle, list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  sorted = list.size();
}

}  // namespace

std::vector<std::string> MatchDirectory(const std::string& directory, const CompiledElement& element,
                                        std::vector<std::string> paths) {
  if (!IsDirectory(directory)) return paths;
  std::vector<std::string> names;
  {
    DirHandle dir(opendir(directory.c_str()));
    if (!dir) return paths;
    names = ReadNames(dir.get());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (MatchCompiled(element, name)) paths.push_back(CleanPath(directory + "/" + name));
  }
  return paths;
}

// Written as a loop from the shallowest directory level down rather than as
// one call per level, so that thousands of levels need no deep stack. The
// depth check fails exactly where a call per level would reach the limit.
std::optional<std::vector<std::string>> ExpandPattern(std::string_view pattern, std::size_t depth) {
  const std::vector<std::size_t> levels = SlashesAfterFirstSpecial(pattern);
  if (depth <= PatternDepthLimit && PatternDepthLimit - depth <= levels.size()) return std::nullopt;

  // A literal pattern holds no special byte, so none of its elements can be
  // malformed.
  if (!IsPattern(pattern)) {
    std::string operand(pattern);
    if (!Exists(operand)) return std::vector<std::string>{};
    return std::vector<std::string>{std::move(operand)};
  }

  // The shortest prefix that still holds a special character has a literal
  // directory part: that directory is where the listings start.
  const Split first = SplitLast(levels.empty() ? pattern : pattern.substr(0, levels.front()));
  const std::optional<std::vector<CompiledElement>> elements = CompileLevels(pattern, first.element, levels);
  if (!elements) return std::nullopt;
  std::vector<std::string> paths = MatchDirectory(first.directory, elements->front(), {});
  for (std::size_t i = 1; i < elements->size() && !paths.empty(); ++i) {
    std::vector<std::string> deeper;
    for (const std::string& directory : paths) deeper = MatchDirectory(directory, (*elements)[i], std::move(deeper));
    paths = std::move(deeper);
  }
  return paths;
}

std::vector<std::string> GetFileList(std::span<const std::string> operands) {
  std::vector<std::string> list;
  std::size_t sorted = 0;  // the sorted, distinct paths at the front
  for (const std::string& operand : operands) {
    std::optional<std::vector<std::string>> expanded = ExpandPattern(operand, 0);
    if (!expanded) continue;
    list.insert(list.end(), std::make_move_iterator(expanded->begin()), std::make_move_iterator(expanded->end()));
    if (list.size() - sorted > std::max(sorted, kMinimumBatch)) Consolidate(list, sorted);
  }
  Consolidate(list, sorted);
  return list;
}
