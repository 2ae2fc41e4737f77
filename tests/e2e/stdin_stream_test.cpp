// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Standard input of any size is digested in memory bounded by a constant:
// hundreds of MiB, long white-space runs at either end and inside, under an
// address-space limit and under a memory cgroup as containers run it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/tools.h"
#include "digest/digest.h"
#include "harness.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// A stretch of the input: `count` copies of one byte.
struct Stretch {
  char byte;
  std::size_t count;
};

// The shell pipeline that writes the stretches in order.
std::string Generator(const std::vector<Stretch>& stretches) {
  std::string script = "{";
  for (const Stretch& s : stretches) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(s.byte));
    script += " head -c " + std::to_string(s.count) + " /dev/zero | tr '\\000' '" + octal + "';";
  }
  return script + " }";
}

// The digest of the stretches, fed in pieces so the test holds little.
std::string DigestOfStretches(const std::string& tool_name, const std::vector<Stretch>& stretches) {
  Result<DigestState> fresh = NewDigest(FindTool(tool_name)->algorithm);
  if (!fresh) return "no state: " + fresh.failure().reason;
  for (const Stretch& s : stretches) {
    const std::string piece(std::min(s.count, kMiB), s.byte);
    for (std::size_t left = s.count; left > 0; left -= std::min(left, piece.size())) {
      AddBytes(**fresh, {piece.data(), std::min(left, piece.size())});
    }
  }
  Result<std::string> hex = FinishHex(**fresh);
  return hex ? *hex : "no digest: " + hex.failure().reason;
}

// Runs `prefix; GENERATOR | ninesum TOOL` in a shell; `prefix` sets limits.
Outcome RunPiped(const std::string& prefix, const std::vector<Stretch>& stretches, const std::string& tool) {
  Command command;
  command.exe = "/bin/sh";
  command.argv = {"sh", "-c", prefix + " && " + Generator(stretches) + " | exec \"$0\" \"$1\"", NinesumPath(), tool};
  return Execute(command);
}

// The program starts in about 8 MiB of address space; this leaves a few
// tens of MiB more, far below any of the inputs below.
constexpr std::size_t kAddressSpaceKiB = 48 * 1024;

struct PipedCase {
  const char* what;
  std::vector<Stretch> input;
  std::vector<Stretch> message;  // what is left once trimmed
};

const PipedCase kPipedCases[] = {
    {"300 MiB of data", {{'\0', 300 * kMiB}}, {{'\0', 300 * kMiB}}},
    {"long white-space runs at the start, inside and at the end",
     {{' ', 100 * kMiB}, {'a', 1}, {'\n', 100 * kMiB}, {'b', 1}, {'\t', 100 * kMiB}},
     {{'a', 1}, {'\n', 100 * kMiB}, {'b', 1}}},
    {"nothing but white space", {{'\r', 200 * kMiB}}, {}},
};

TEST(BoundedStdin, AddressSpaceLimit) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer needs far more address space than the limit";
  for (const PipedCase& c : kPipedCases) {
    SCOPED_TRACE(c.what);
    Outcome r = RunPiped("ulimit -v " + std::to_string(kAddressSpaceKiB), c.input, "sha256sum");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, DigestOfStretches("sha256sum", c.message) + "\n");
    EXPECT_EQ(r.exit_code, 0);
  }
}

// A memory cgroup of the kernel's first interface, made for the test and
// removed after it; empty when this machine or user cannot make one.
class MemoryCgroup {
 public:
  explicit MemoryCgroup(std::size_t limit_bytes) {
    const std::string path = "/sys/fs/cgroup/memory/ninesum-test-" + std::to_string(getpid());
    if (mkdir(path.c_str(), 0755) != 0) return;
    path_ = path;
    std::ofstream(path_ + "/memory.limit_in_bytes") << limit_bytes;
    std::ofstream(path_ + "/memory.memsw.limit_in_bytes") << limit_bytes;  // absent without swap accounting
  }
  MemoryCgroup(const MemoryCgroup&) = delete;
  MemoryCgroup& operator=(const MemoryCgroup&) = delete;
  ~MemoryCgroup() {
    if (!path_.empty()) rmdir(path_.c_str());
  }
  bool made() const { return !path_.empty(); }
  // Shell words that move the shell, and so everything it starts, in.
  std::string Enter() const { return "echo 0 > " + path_ + "/cgroup.procs"; }
  bool Killed() const {
    std::ifstream events(path_ + "/memory.oom_control");
    std::string word;
    while (events >> word) {
      if (word == "oom_kill") {
        int count = 0;
        events >> count;
        return count > 0;
      }
    }
    return false;
  }

 private:
  std::string path_;
};

TEST(BoundedStdin, MemoryCgroupAsInAContainer) {
  MemoryCgroup cgroup(64 * kMiB);
  if (!cgroup.made()) GTEST_SKIP() << "cannot make a memory cgroup here";
  const std::vector<Stretch> input = {{'x', 300 * kMiB}};
  Outcome r = RunPiped(cgroup.Enter(), input, "sha512sum");
  EXPECT_EQ(r.signal, 0);
  EXPECT_FALSE(cgroup.Killed());
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, DigestOfStretches("sha512sum", input) + "\n");
}

}  // namespace
