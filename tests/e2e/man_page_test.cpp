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

// Each page, and the headings its formatted text must show.
struct Page {
  std::string file;
  std::vector<std::string> headings;
};

const std::vector<Page> kPages = {
    {"ninesum.1", {"NINESUM(1)", "SYNOPSIS", "EXIT STATUS", "EXAMPLES", "ninesum " NINESUM_VERSION}},
    {"ninesum-check.1",
     {"NINESUM-CHECK(1)", "SYNOPSIS", "OPTIONS", "EXIT STATUS", "EXAMPLES", "ninesum " NINESUM_VERSION}},
};

std::string PagePath(const Page& page) { return std::string(NINESUM_BINARY_DIR) + "/docs/" + page.file; }

TEST(ManPage, GroffReportsNoWarnings) {
  std::optional<std::string> groff = FindProgram("groff");
  if (!groff) GTEST_SKIP() << "groff is not installed";
  for (const Page& page : kPages) {
    Outcome r = RunExecutable(*groff, {"-man", "-ww", "-z", PagePath(page)});
    EXPECT_EQ(r.exit_code, 0) << page.file;
    EXPECT_EQ(r.out, "") << page.file;
    EXPECT_EQ(r.err, "") << page.file;
  }
}

TEST(ManPage, ManFormatsItIntoAPipeCleanly) {
  std::optional<std::string> man = FindProgram("man");
  if (!man) GTEST_SKIP() << "man is not installed";
  // Captured output is no terminal, so man writes the page without a pager.
  for (const Page& page : kPages) {
    Outcome r = RunExecutable(*man, {"--warnings", "-l", PagePath(page)});
    EXPECT_EQ(r.exit_code, 0) << page.file;
    EXPECT_EQ(r.err, "") << page.file;
    for (const std::string& heading : page.headings) {
      EXPECT_NE(r.out.find(heading), std::string::npos) << page.file << ": " << heading;
    }
  }
}

}  // namespace
