// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The streaming trimmed digest against the whole-buffer trim followed by a
// one-shot digest, which stays the reference. The first bytes of the input
// choose where the reads cut it; the rest is mapped onto an alphabet rich in
// white space, pieces of UTF-8 both valid and broken, and NUL bytes, so that
// split and open-ended characters come up often.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/tools.h"
#include "digest/digest.h"
#include "digest/trim.h"
#include "digest/trim_stream.h"

namespace {

// clang-format off
const std::string_view kPieces[] = {
    " ", "\t", "\n", "\r\n", "\v\f", "\xc2\xa0", "\xc2\x85", "\xe1\x9a\x80", "\xe2\x80\x80", "\xe2\x80\x8a",
    "\xe2\x80\xa8", "\xe2\x81\x9f", "\xe3\x80\x80", "\xe2\x80\x8b", std::string_view("\0", 1), "a",
    "\xc2", "\xe2", "\xe2\x80", "\xf0", "\xf0\x9f", "\xf0\x9f\x98", "\xf0\x9f\x98\x80", "\x80", "\xa0",
    "\xc0\xa0", "\xe0\x80\xa0", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff",
};
// clang-format on

// Runs long enough to pass the part of a run held in memory: one byte
// repeated, which is counted rather than digested.
const std::string kLongRun(kHeldRunLimit + 7, ' ');
const std::string kLongLines(kHeldRunLimit + 3, '\n');

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::size_t cut_count = data[0] % 8;
  const Tool& tool = ToolNames[data[1] % ToolNames.size()];
  std::string input;
  std::vector<std::size_t> cuts;
  for (std::size_t i = 2; i < size; ++i) {
    const std::uint8_t byte = data[i];
    if (byte == 0xFF) {
      input += kLongRun;
    } else if (byte == 0xFE) {
      input += kLongLines;
    } else if (byte >= 0xE0 && cuts.size() < cut_count) {
      cuts.push_back(input.size());
    } else {
      input += kPieces[byte % std::size(kPieces)];
    }
  }

  const Result<std::string> expected = StrHash(tool.name, TrimWhiteSpace(input));
  Result<TrimmedDigest> digest = StartTrimmed(tool);
  if (!expected || !digest) std::abort();
  std::size_t from = 0;
  cuts.push_back(input.size());
  for (std::size_t cut : cuts) {
    if (!AddTrimmed(*digest, std::string_view(input).substr(from, cut - from))) std::abort();
    from = cut;
  }
  Result<std::string> streamed = FinishTrimmed(*digest);
  if (!streamed || *streamed != *expected) std::abort();
  return 0;
}
