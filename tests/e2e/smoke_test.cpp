// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include <gtest/gtest.h>

#include "harness.h"

namespace {

TEST(Smoke, ToolFromFirstOperandDigestsTrimmedStdin) {
  Result r = RunNinesum({"sha256sum"}, "", "abc\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, DigestOf("sha256sum", "abc") + "\n");
  EXPECT_EQ(r.err, "");
}

}  // namespace
