// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/tools.h"

namespace {

// Position matters as well as spelling: entry i must carry the i-th name here, and FindTool must
// return the address of that very table entry.
TEST(ToolNames, OrderAndExactLookup) {
  const char* expected[] = {"md5sum",     "sha1sum",    "sha256sum",  "sha384sum", "sha512sum",
                            "sha3sum224", "sha3sum256", "sha3sum384", "sha3sum512"};
  // A fatal check, since the loop below indexes expected by the table's size and would read past
  // its end if the table were longer.
  ASSERT_EQ(ToolNames.size(), std::size(expected));
  for (std::size_t i = 0; i < ToolNames.size(); ++i) {
    EXPECT_EQ(ToolNames[i].name, expected[i]);
    EXPECT_EQ(FindTool(expected[i]), &ToolNames[i]);
  }
  // Prefixes, a trailing space, other case, a path or an extension must all miss, so callers have
  // to reduce a path to its bare name first.
  for (const char* miss : {"MD5SUM", "md5sum.exe", "./md5sum", "md5", "", "md5sum ", "sha3sum"}) {
    EXPECT_EQ(FindTool(miss), nullptr) << miss;
  }
}

// The install rules name the links from a plain CMake list
// (packaging/tool_names.cmake), not from this table.
TEST(ToolNames, EqualTheInstallRulesList) {
  std::vector<std::string> table;
  for (const Tool& tool : ToolNames) table.emplace_back(tool.name);
  std::vector<std::string> list;
  std::istringstream words(NINESUM_TOOL_NAMES);
  for (std::string word; words >> word;) list.push_back(word);
  // Comparing whole vectors makes a missing, extra, repeated or reordered name fail.
  EXPECT_EQ(list, table);
}

// The directory goes first, then the text from the last dot: "/opt/tools/md5sum.old.exe" gives
// "md5sum.old.exe", then "md5sum.old". Hence ".md5sum" becomes empty, while the dot in
// "/opt/v1.2/tool" cuts nothing.
TEST(InvocationName, BaseNameLessLastExtension) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/usr/local/bin/md5sum", "md5sum"},
      {"/opt/tools/sha1sum.exe", "sha1sum"},
      {"/opt/tools/sha512sum.", "sha512sum"},
      {"/opt/tools/md5sum.old.exe", "md5sum.old"},
      {"/opt/tools/a.b.c", "a.b"},
      {"/opt/tools/.md5sum", ""},
      {"/", "/"},
      {"///", "/"},
      {"", ""},
      {"md5sum", "md5sum"},
      {"/opt/tools/sha256sum/", "sha256sum"},
      {"/opt/v1.2/tool", "tool"},
  };
  for (const Case& c : cases) EXPECT_EQ(InvocationName(c.path), c.name) << c.path;
}

}  // namespace
