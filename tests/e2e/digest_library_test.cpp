// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The digest library's own ways to end a run early: a host that forces
// FIPS mode, which refuses MD5 and aborts the one-shot call, and a process
// with a single spare descriptor, which the library needs while it starts.
#include <gtest/gtest.h>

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

// Descriptors 0, 1 and 2 and one more: the library starts before the
// first operand takes that one, so it does not find itself without.
TEST(DigestLibrary, OneSpareDescriptor) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer runtime wants descriptors of its own";
  TempDir dir;
  WriteFile(dir / "a", "alpha");
  WriteFile(dir / "b", "beta");
  const std::string expected = FileLine("md5sum", "alpha", "a") + FileLine("md5sum", "beta", "b");
  for (const std::vector<std::string>& operands : {std::vector<std::string>{"a", "b"}, {"?"}}) {
    SCOPED_TRACE(operands.back());
    Command command;
    command.exe = "/bin/sh";
    command.argv = {"sh", "-c", "ulimit -n 4 && exec \"$0\" md5sum \"$@\"", NinesumPath()};
    command.argv->insert(command.argv->end(), operands.begin(), operands.end());
    command.cwd = dir.path();
    Outcome r = Execute(command);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.exit_code, 0);
  }
}

}  // namespace
