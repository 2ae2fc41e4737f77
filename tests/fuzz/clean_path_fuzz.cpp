// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Path cleaning reaches a fixed point in one step, never grows a path by
// more than the "." of an empty one, and leaves no "//", no "." element
// (but the lone "."), no ".." after a real element, and none at all in an
// absolute path.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/paths.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckElements(std::string_view clean) {
  const bool rooted = clean.front() == '/';
  bool past_leading_dots = rooted;
  std::size_t start = rooted ? 1 : 0;
  while (start < clean.size()) {
    std::size_t slash = clean.find('/', start);
    if (slash == std::string_view::npos) slash = clean.size();
    std::string_view element = clean.substr(start, slash - start);
    Require(!element.empty());
    Require(element != "." || clean == ".");
    if (element == "..")
      Require(!past_leading_dots);
    else
      past_leading_dots = true;
    start = slash + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  std::string clean = CleanPath(path);
  Require(!clean.empty());
  Require(CleanPath(clean) == clean);
  Require(clean.size() <= path.size() + 1);
  Require(clean.find("//") == std::string::npos);
  Require((clean.front() == '/') == (!path.empty() && path.front() == '/'));
  Require(clean == "/" || clean.back() != '/');
  CheckElements(clean);
  return 0;
}
