// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The manual page, as configured into the build tree, must format without a
// single warning, both through groff directly and through man as a
// packager's user would read it, and show the project's version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "harness.h"

namespace {

const std::string kManPage = std::string(NINESUM_BINARY_DIR) + "/docs/ninesum.1";

TEST(ManPage, GroffReportsNoWarnings) {
  std::optional<std::string> groff = FindProgram("groff");
  if (!groff) GTEST_SKIP() << "groff is not installed";
  Outcome r = RunExecutable(*groff, {"-man", "-ww", "-z", kManPage});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST(ManPage, ManFormatsItIntoAPipeCleanly) {
  std::optional<std::string> man = FindProgram("man");
  if (!man) GTEST_SKIP() << "man is not installed";
  // Captured output is no terminal, so man writes the page without a pager.
  Outcome r = RunExecutable(*man, {"--warnings", "-l", kManPage});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  for (const char* heading : {"NINESUM(1)", "SYNOPSIS", "EXIT STATUS", "EXAMPLES",
                              "ninesum " NINESUM_VERSION}) {
    EXPECT_NE(r.out.find(heading), std::string::npos) << heading;
  }
}

}  // namespace
