// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Runs the built executable as a child process with a controlled argument
// vector, working directory, environment and standard descriptors, and
// gives back what it wrote and how it ended.
#pragma once

#include <sched.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Whether this build runs under AddressSanitizer, whose shadow memory
// takes far more address space than any RLIMIT_AS a test would set.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// The executable under test.
std::string NinesumPath();

struct Command {
  std::string exe = NinesumPath();  // the file that is executed
  // The whole argument vector, argv[0] included; nullopt gives {exe}.
  // An empty vector starts the process with no arguments at all.
  std::optional<std::vector<std::string>> argv;
  std::string cwd;  // empty: the test's own working directory
  // Entries added to a minimal environment (PATH, LC_ALL=C and any
  // sanitizer settings of the test process).
  std::vector<std::string> env;
  bool clear_env = false;  // start from nothing at all instead

  // kSocket: a connected Unix socket, as Node.js's spawn gives its children.
  enum class In { kPipe, kClosed, kPath, kSocket } in = In::kPipe;
  std::string in_data;  // kPipe, kSocket: written to it, then closed
  std::string in_path;  // kPath: opened read-only (a file, a directory, ...)
  bool in_nonblocking = false;

  // Where standard output and standard error go. kFullPipe: a one-page pipe
  // whose write end is non-blocking, as some parents leave it, and full when
  // the child starts; the test drains it slowly, so every write meets EAGAIN.
  enum class Out { kCapture, kClosed, kPath, kBrokenPipe, kFullPipe };
  Out out = Out::kCapture;
  std::string out_path;  // kPath: opened write-only, e.g. /dev/full
  Out err = Out::kCapture;
  std::string err_path;

  int timeout_seconds = 60;  // then the child is killed and timed_out set

  bool ignore_sigpipe = false;  // start the child with SIGPIPE ignored

  // Resource limits set in the child before it starts, soft and hard
  // alike, e.g. {RLIMIT_AS, 32 << 20}.
  struct Limit {
    int resource;
    unsigned long long value;
  };
  std::vector<Limit> limits;

  // When set, the child drops to this user and group before it starts, so
  // that permission checks bite also when the tests run as root.
  std::optional<unsigned> run_as;

  // When set, the cores the child may run on (FirstCores), as taskset
  // gives them: a run whose shape depends on the number of workers then
  // takes the same shape on any machine.
  std::optional<cpu_set_t> cores;
};

// The first `count` of the cores this process may run on, or all of them
// where it has fewer.
cpu_set_t FirstCores(std::size_t count);

// An unprivileged user to run as, or nullopt when the tests already run
// unprivileged (then permissions bite anyway and no switch is needed).
std::optional<unsigned> UnprivilegedUser();

struct Outcome {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when killed by a signal
  int signal = 0;
  bool timed_out = false;
};

Outcome Execute(const Command& command);

// The command that starts `exe` as itself (argv[0] is `exe`) with `args`.
Command CommandOf(const std::string& exe, std::vector<std::string> args);

// What a run should give: standard output, standard error, exit status.
// {out} alone is a quiet success.
struct Expected {
  std::string out;
  std::string err = "";
  int exit_code = 0;
};

// Passes when the run ended by itself (no signal, no time-out) with
// exactly `expected`; otherwise says which parts differ.
testing::AssertionResult Gave(const Outcome& outcome, const Expected& expected);

// Shorthand: run `exe` as itself with `args`, in `cwd`, with `stdin_data`
// piped in.
Outcome RunExecutable(const std::string& exe, std::vector<std::string> args, std::string cwd = "",
                      std::string stdin_data = "");

// `script` run by /bin/sh in `cwd`: a list written as a person writes
// one, or another tool's checker run on it.
Outcome RunShell(const std::string& script, std::string cwd = "");

// The same for the executable under test.
Outcome RunNinesum(std::vector<std::string> args, std::string cwd = "", std::string stdin_data = "");

// A fresh directory, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir();  // mode 0755, so that an unprivileged child can enter it
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// `path` with every symbolic link resolved, as the kernel names the file
// (in /proc/self/exe, say); `path` itself when it cannot be resolved.
std::string RealPath(const std::string& path);

// Every name a listing of `dir` gives, "." and ".." included, in the
// listing's order; empty when it cannot be listed.
std::vector<std::string> ListDirectory(const std::string& dir);

// Writes `bytes` to `path`, creating or truncating it.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Places `source`, by default the executable under test, at `path`: a hard
// link when the file system allows, else a copy. Returns `path`.
std::string PlaceExecutable(const std::string& path, const std::string& source = NinesumPath());

// The hex digest of `bytes` computed in this process through the digest
// layer.
std::string DigestOf(const std::string& tool, const std::string& bytes);

// The line file mode prints for a file holding `bytes`: "hex  path\n".
std::string FileLine(const std::string& tool, const std::string& bytes, const std::string& path);

// The nine lines -install writes for `dir` (no trailing slash; "/" for the
// root) when started as `exe`: the failure line for each name in `failing`,
// the success line for the others.
std::string InstallReport(const std::string& dir, const std::string& exe, const std::set<std::string>& failing = {});

// The operand that names `path` exactly: each pattern character escaped.
std::string Escaped(const std::string& path);

// The nine tool names in table order (ToolNames is checked against a list
// written out by the unit tests).
const std::vector<std::string>& AllTools();

// A program in /usr/local/bin, /usr/bin or /bin, or nullopt.
std::optional<std::string> FindProgram(const std::string& name);

// Arguments shown one by one in brackets, for failure messages.
std::string Describe(const std::vector<std::string>& args);

// The help text for `program` (argv[0]), written out here rather than taken
// from the code under test.
std::string ExpectedHelp(const std::string& program);

// The maker block that -author writes: the text is written out here, the
// three values are this build's configured ones.
std::string AuthorBlock();

// Why the program at `path` cannot witness for the ninesum under test, or
// empty when it can: a witness must not be ninesum itself under another
// name, a copy of it, or another build of it.
std::string WhyNotAWitness(const std::string& path);

// The first usable witness named `name` in `dirs` (by default
// /usr/local/bin, /usr/bin and /bin), by its real path. Each one refused is
// reported, so that a missing witness explains itself.
std::optional<std::string> FindWitness(const std::string& name, const std::vector<std::string>& dirs = {});

// The verifier under test, and a shorthand to run it with `args`.
std::string CheckPath();
Outcome RunCheck(std::vector<std::string> args, std::string cwd = "", std::string stdin_data = "");

// The child's whole environment with the fault-injection shim
// (tests/shim/faultshim.c) preloaded under `faults`, and `extra`. It is
// built from nothing rather than added to the harness's, so that the
// sanitizer options the child needs to accept a preloaded library are the
// only ones it sees. The shim reaches only the dynamic twins of the
// executables (NINESUM_SHIM_TARGET, NINESUM_SHIM_CHECK_TARGET).
std::vector<std::string> ShimEnvironment(const std::string& faults, const std::vector<std::string>& extra = {});
