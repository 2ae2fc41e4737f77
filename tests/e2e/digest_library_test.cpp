// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The digest library's own ways to end a run early: a host that forces
// FIPS mode, which refuses MD5 and aborts the one-shot call, and a process
// with a single spare descriptor, which the library needs while it starts.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "base/tools.h"
#include "harness.h"

namespace {

TEST(DigestLibrary, ForcedFipsModeStillGivesAllNineDigests) {
  TempDir dir;
  const std::string content = " file content\n";
  WriteFile(dir / "f", content);
  for (const Tool& tool : ToolNames) {
    const std::string name(tool.name);
    SCOPED_TRACE(name);
    Command command = CommandOf(NinesumPath(), {name});
    command.env = {"LIBGCRYPT_FORCE_FIPS_MODE=1"};
    command.cwd = dir.path();
    command.in_data = content;
    EXPECT_TRUE(Gave(Execute(command), {DigestOf(name, "file content") + "\n"}));

    command.argv->push_back("f");
    EXPECT_TRUE(Gave(Execute(command), {FileLine(name, content, "f")}));
  }
}

// Descriptors 0, 1 and 2 and at most one more. With one spare the library
// starts before the first operand takes it, so it does not find itself
// without. With none it cannot start at all (it opens a file of its own,
// and would end the process when that fails): one diagnostic, status 1,
// never a signal.
TEST(DigestLibrary, OneSpareDescriptorOrNone) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer runtime wants descriptors of its own";
  TempDir dir;
  WriteFile(dir / "a", "alpha");
  WriteFile(dir / "b", "beta");
  const std::string files = FileLine("md5sum", "alpha", "a") + FileLine("md5sum", "beta", "b");
  const std::string no_descriptor = "md5sum: digest library: Too many open files\n";
  struct Case {
    unsigned long long descriptors;     // RLIMIT_NOFILE
    std::vector<std::string> operands;  // none: standard input
    Expected expected;
  };
  const Case cases[] = {
      {4, {"a", "b"}, {files}},
      {4, {"?"}, {files}},
      {4, {}, {DigestOf("md5sum", "gamma") + "\n"}},
      {3, {"a", "b"}, {"", no_descriptor, 1}},
      {3, {}, {"", no_descriptor, 1}},
  };
  for (const Case& c : cases) {
    // The loader of a dynamically linked build needs the descriptor itself.
    if (c.descriptors == 3 && !NINESUM_STATIC_EXE) continue;
    std::vector<std::string> args = {"md5sum"};
    args.insert(args.end(), c.operands.begin(), c.operands.end());
    Command command = CommandOf(NinesumPath(), args);
    command.cwd = dir.path();
    command.in_data = "gamma\n";
    command.limits = {{RLIMIT_NOFILE, c.descriptors}};
    EXPECT_TRUE(Gave(Execute(command), c.expected)) << c.descriptors << " descriptors, " << Describe(args);
  }
}

}  // namespace
