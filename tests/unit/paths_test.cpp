// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Path cleaning on the text alone.
#include <gtest/gtest.h>

#include <string>

#include "base/paths.h"

namespace {

struct CleanCase {
  const char* path;
  const char* clean;
};

const CleanCase kCleanCases[] = {
    // Already clean.
    {"", "."},
    {".", "."},
    {"/", "/"},
    {"a", "a"},
    {"a/b", "a/b"},
    {"/a/b", "/a/b"},
    {"..", ".."},
    {"../a", "../a"},
    // Slash runs and trailing slashes.
    {"//", "/"},
    {"///a//b///", "/a/b"},
    {"a/", "a"},
    {"a//b", "a/b"},
    // "." elements.
    {"./", "."},
    {"./a", "a"},
    {"a/./b/.", "a/b"},
    {"/./a", "/a"},
    {"/.", "/"},
    // ".." takes the element before it along.
    {"a/..", "."},
    {"a/../b", "b"},
    {"a/b/../c", "a/c"},
    {"a/b/c/../../d", "a/d"},
    {"a/../..", ".."},
    {"a/../../b", "../b"},
    {"./../a", "../a"},
    // A relative path keeps its leading ".." elements.
    {"../..", "../.."},
    {"../../a/../b", "../../b"},
    {"../a/../..", "../.."},
    // Nothing above the root.
    {"/..", "/"},
    {"/../a", "/a"},
    {"/../../a/..", "/"},
    {"/a/../../b", "/b"},
    // Names that only look like dots stay.
    {"...", "..."},
    {"a/.b/..c/", "a/.b/..c"},
    {". /..a", ". /..a"},
};

TEST(CleanPath, Table) {
  for (const CleanCase& c : kCleanCases) {
    EXPECT_EQ(CleanPath(c.path), c.clean) << "path: \"" << c.path << "\"";
  }
}

TEST(CleanPath, BytesPassThroughUnchanged) {
  const std::string name("\xff\x00\n\\*", 5);
  EXPECT_EQ(CleanPath("./" + name + "//"), name);
}

}  // namespace
