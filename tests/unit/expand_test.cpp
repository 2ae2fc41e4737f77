// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Operand expansion on a small real tree: which literal operands survive,
// what patterns yield, and exactly where the depth limit cuts in. These
// are the outcomes that a run cannot show on its output (a dangling link
// or a FIFO in the list gives no line; failure and an empty result look
// alike).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "digest/expand.h"

namespace {

using Paths = std::vector<std::string>;

class ExpandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/ninesum-expand-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    ASSERT_EQ(mkdir(At("dir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(At("dir/x").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("missing", At("dangling").c_str()), 0);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string At(const std::string& name) const { return root_ + "/" + name; }

  std::string root_;
};

TEST_F(ExpandFixture, LiteralsStayAsTypedWhenSomethingExists) {
  const std::vector<std::string> operands = {
      At("dangling"), At("fifo"), At("dir/"), At("./dir//"), At("dir"), At("missing"), At("dir/missing/"), "",
  };
  EXPECT_EQ(GetFileList(operands), (Paths{At("./dir//"), At("dangling"), At("dir"), At("dir/"), At("fifo")}));
}

TEST_F(ExpandFixture, PatternsTakeEveryKindOfEntry) {
  EXPECT_EQ(ExpandPattern(At("*"), 0), (Paths{At("dangling"), At("dir"), At("fifo")}));
  EXPECT_EQ(ExpandPattern(At(".//d*/x"), 0), (Paths{At("dir/x")}));
}

TEST_F(ExpandFixture, AMalformedElementAnywhereFailsTheOperand) {
  for (const char* tail : {"[a/*", "*/[a", "dir/[a", "[a/dir", "d*/x\\", "x[/]"}) {
    EXPECT_EQ(ExpandPattern(At(tail), 0), std::nullopt) << tail;
  }
}

TEST_F(ExpandFixture, DepthLimitCountsSlashesAfterTheFirstPattern) {
  // One level below the pattern element "d*": depths up to limit - 1 are
  // fine, reaching the limit fails. A literal only counts its own depth.
  const std::string pattern = At("d*/x");
  EXPECT_EQ(ExpandPattern(pattern, PatternDepthLimit - 2), (Paths{At("dir/x")}));
  EXPECT_EQ(ExpandPattern(pattern, PatternDepthLimit - 1), std::nullopt);
  EXPECT_EQ(ExpandPattern(At("dir/x"), PatternDepthLimit - 1), (Paths{At("dir/x")}));
  EXPECT_EQ(ExpandPattern(At("dir/x"), PatternDepthLimit), std::nullopt);
}

TEST_F(ExpandFixture, OperandWithTenThousandLevelsFails) {
  // Slashes before the first pattern element do not count.
  std::string operand = At("d*");
  for (std::size_t i = 1; i < PatternDepthLimit; ++i) operand += "/x";
  // 9999 levels: expands (to nothing, as no path that deep can exist).
  EXPECT_EQ(ExpandPattern(operand, 0), Paths{});
  EXPECT_EQ(ExpandPattern(operand + "/x", 0), std::nullopt);
}

// A listing of the root gives "/name", never "//name" or "name", for every
// entry; no file is opened, so this is safe on any root.
TEST(ExpandRoot, StarListsEveryRootEntry) {
  Paths entries;
  for (const auto& entry : std::filesystem::directory_iterator("/")) {
    entries.push_back(entry.path().string());  // "/name"
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(ExpandPattern("/*", 0), entries);
  EXPECT_EQ(ExpandPattern("//*", 0), entries);
}

TEST_F(ExpandFixture, MatchDirectoryAppendsToWhatItIsGiven) {
  const Paths before = {"kept"};
  const CompiledElement d_star = *CompileElement("d*");
  const CompiledElement star = *CompileElement("*");
  const CompiledElement x = *CompileElement("x");
  EXPECT_EQ(MatchDirectory(root_, d_star, before), (Paths{"kept", At("dangling"), At("dir")}));
  EXPECT_EQ(MatchDirectory(At("fifo"), star, before), before);
  EXPECT_EQ(MatchDirectory(At("dangling"), star, before), before);
  EXPECT_EQ(MatchDirectory(root_ + "/", x, {}), Paths{});
  EXPECT_EQ(MatchDirectory(root_ + "//dir/", x, {}), (Paths{At("dir/x")}));
}

}  // namespace
