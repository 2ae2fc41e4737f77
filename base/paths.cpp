// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/paths.h"

#include <sys/stat.h>

#include <vector>

std::string CleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';

  // The elements that survive, in order. A ".." cancels the element before
  // it unless that one is a ".." kept at the front of a relative path; at
  // the root there is nothing to go up to, so it simply vanishes.
  std::vector<std::string_view> kept;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view element = path.substr(start, slash - start);
    start = slash + 1;
    if (element.empty() || element == ".") continue;
    if (element != "..") {
      kept.push_back(element);
    } else if (!kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (!rooted) {
      kept.push_back(element);
    }
  }

  std::string clean = rooted ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i != 0) clean.push_back('/');
    clean.append(kept[i]);
  }
  return clean.empty() ? "." : clean;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
