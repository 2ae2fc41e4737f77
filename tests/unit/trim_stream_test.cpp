// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The streaming trimmed digest against the whole-buffer trim followed by a
// one-shot digest, with the input cut at every place a read could cut it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/tools.h"
#include "digest/digest.h"
#include "digest/trim.h"
#include "digest/trim_stream.h"

namespace {

std::string Reference(const Tool& tool, const std::string& input) { return *StrHash(tool.name, TrimWhiteSpace(input)); }

// The input fed in pieces cut at `cuts` (ascending offsets).
std::string Streamed(const Tool& tool, const std::string& input, const std::vector<std::size_t>& cuts) {
  Result<TrimmedDigest> digest = StartTrimmed(tool);
  if (!digest) return "no state: " + digest.failure().reason;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    EXPECT_TRUE(AddTrimmed(*digest, std::string_view(input).substr(from, cut - from)));
    from = cut;
  }
  EXPECT_TRUE(AddTrimmed(*digest, std::string_view(input).substr(from)));
  Result<std::string> hex = FinishTrimmed(*digest);
  return hex ? *hex : "no digest: " + hex.failure().reason;
}

const std::string kLongRun(3 * kHeldRunLimit, ' ');
const std::string kLongLines(3 * kHeldRunLimit, '\n');

// Characters split across pieces, white space that is and is not well
// formed at either end, and runs longer than the part held in memory.
const std::vector<std::string> kInputs = {
    "",
    " \t\r\n",
    "abc\n",
    "\xc2\xa0"
    "a\xc2\xa0",
    "\xe2\x80\x80 a \xe2\x80\xa9",
    "a \xe2",
    "a \xe2\x80",
    "\xe2\x80 a",
    "\xf0\xe2\x80\x80",
    "a\xf0\x9f\x98\x80 \xe3\x80\x80",
    "a\xc0\xa0",
    "\xe0\x80\xa0"
    "a",
    std::string("\0 a \0", 5),
    "x" + kLongRun,
    kLongRun + "x" + kLongRun + "y" + kLongRun,
    "x" + kLongRun + "\xe2\x80",
    "x" + kLongRun + "\xe3\x80\x80" + kLongRun + "\xc2",
    // A long run of one byte is counted, not digested, until another byte
    // follows it: white space of another kind, or the message going on.
    "x" + kLongRun + "\t" + kLongRun + "y",
    "x" + kLongRun + "\t",
    "x" + kLongLines + "y" + kLongRun,
    "x\t" + kLongRun + "y",
};

TEST(TrimmedDigest, EveryCutMatchesTheWholeBufferTrim) {
  const Tool& tool = *FindTool("sha256sum");
  for (const std::string& input : kInputs) {
    SCOPED_TRACE(testing::PrintToString(input.substr(0, 40)));
    const std::string expected = Reference(tool, input);
    EXPECT_EQ(Streamed(tool, input, {}), expected);
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
      ASSERT_EQ(Streamed(tool, input, {cut}), expected) << "cut at " << cut;
    }
    std::vector<std::size_t> every_byte;
    for (std::size_t cut = 1; cut < input.size(); ++cut) every_byte.push_back(cut);
    EXPECT_EQ(Streamed(tool, input, every_byte), expected);
  }
}

TEST(TrimmedDigest, EveryToolAgrees) {
  const std::string input = " \xe2\x80\x80payload" + kLongRun + "more\n";
  for (const Tool& tool : ToolNames) {
    EXPECT_EQ(Streamed(tool, input, {3, 400, 1500}), Reference(tool, input)) << tool.name;
  }
}

}  // namespace
