// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum-check end to end: lists written by ninesum, coreutils and openssl
// verify; tampered, missing and malformed lines get coreutils' verdicts,
// counts and exit status; bad input gets a clear result in bounded memory.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// Files with names that need care: a space, a backslash, a leading star.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"a", "alpha\n"},
    {"space name", "two words"},
    {"back\\slash", std::string(70000, 'x')},
    {"*star", ""},
};

// The OK lines for `names`, none of which holds a line feed: coreutils
// escapes a result name only then, so each shows as it is.
std::string OkLines(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out.append(name).append(": OK\n");
  return out;
}

class CheckFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : kFiles) WriteFile(dir_ / name, bytes);
  }

  // Runs `command` in a shell inside the directory and returns what it
  // printed: the list a producer writes.
  std::string Produce(const std::string& command) {
    Outcome made = RunShell(command, dir_.path());
    EXPECT_EQ(made.exit_code, 0) << command << ": " << made.err;
    return made.out;
  }

  Outcome Verify(const std::string& list, std::vector<std::string> args = {}) {
    WriteFile(lists_ / "list", list);
    args.push_back(lists_ / "list");
    return RunCheck(args, dir_.path());
  }

  TempDir dir_;
  TempDir lists_;
};

// Every producer's list verifies, and one flipped byte is found.
TEST_F(CheckFiles, ListsOfEveryProducerVerify) {
  const std::string ninesum = NinesumPath();
  std::vector<std::string> producers;
  for (const std::string& tool : AllTools()) producers.push_back("'" + ninesum + "' " + tool + " '*'");
  for (const char* tool : {"md5sum", "sha1sum", "sha256sum", "sha384sum", "sha512sum"}) {
    std::optional<std::string> witness = FindWitness(tool);
    if (!witness) continue;
    producers.push_back("'" + *witness + "' *");
    producers.push_back("'" + *witness + "' --tag *");
    producers.push_back("'" + *witness + "' -b *");
  }
  if (FindProgram("openssl")) {
    for (const char* algorithm :
         {"-md5", "-sha1", "-sha256", "-sha384", "-sha512", "-sha3-224", "-sha3-256", "-sha3-384", "-sha3-512"}) {
      producers.push_back(std::string("openssl dgst ") + algorithm + " *");
    }
  }
  const std::vector<std::string> sorted = {"*star", "a", "back\\slash", "space name"};
  for (const std::string& producer : producers) {
    SCOPED_TRACE(producer);
    const std::string list = Produce(producer);
    Outcome ok = Verify(list);
    EXPECT_EQ(ok.out, OkLines(sorted));
    EXPECT_EQ(ok.err, "");
    EXPECT_EQ(ok.exit_code, 0);

    WriteFile(dir_ / "a", "alphA\n");
    Outcome tampered = Verify(list);
    EXPECT_NE(tampered.out.find("a: FAILED\n"), std::string::npos) << tampered.out;
    EXPECT_EQ(tampered.err, "ninesum-check: WARNING: 1 computed checksum did NOT match\n");
    EXPECT_EQ(tampered.exit_code, 1);
    WriteFile(dir_ / "a", "alpha\n");
  }
}

// One list may mix every form and algorithm; each line is judged alone.
TEST_F(CheckFiles, MixedFormsInOneList) {
  const std::string md5 = DigestOf("md5sum", "alpha\n");
  const std::string sha256 = DigestOf("sha256sum", "alpha\n");
  const std::string sha3_512 = DigestOf("sha3sum512", "two words");
  const std::string sha3_256 = DigestOf("sha3sum256", "");
  std::string upper = DigestOf("sha1sum", "alpha\n");
  for (char& c : upper) c = static_cast<char>(toupper(c));
  const std::string list = md5 + "  a\n" +                            // plain
                           sha256 + " *a\r\n" +                       // binary marker, CRLF
                           sha3_512 + "  space name\n" +              // SHA-3 by its length
                           upper + "  a\n" +                          // upper-case hex
                           "SHA3-256 (*star) = " + sha3_256 + "\n" +  // tagged
                           "SHA2-256(a)= " + sha256 + "\n" +          // openssl
                           "MD5 (a) = " + md5 + "\n" +                // BSD
                           "\\" + DigestOf("md5sum", std::string(70000, 'x')) + "  back\\\\slash\n";  // escaped
  Outcome outcome = Verify(list);
  EXPECT_EQ(outcome.out, "a: OK\na: OK\nspace name: OK\na: OK\n*star: OK\na: OK\na: OK\nback\\slash: OK\n");
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.exit_code, 0);
}

// The options, each against the same list of one good, one tampered, one
// missing and one malformed line.
TEST_F(CheckFiles, Options) {
  const std::string good = DigestOf("sha256sum", "alpha\n") + "  a\n";
  const std::string bad = DigestOf("sha256sum", "beta\n") + "  space name\n";
  const std::string missing = DigestOf("sha256sum", "x") + "  gone\n";
  const std::string malformed = "not a checksum line\n";
  const std::string missing_said = "ninesum-check: gone: No such file or directory\n";
  const std::string counts =
      "ninesum-check: WARNING: 1 line is improperly formatted\n"
      "ninesum-check: WARNING: 1 listed file could not be read\n"
      "ninesum-check: WARNING: 1 computed checksum did NOT match\n";
  struct Case {
    std::vector<std::string> args;
    std::string list, out, err;
    int status;
  };
  const std::string all = good + bad + missing + malformed;
  const std::vector<Case> cases = {
      {{}, all, "a: OK\nspace name: FAILED\ngone: FAILED open or read\n", missing_said + counts, 1},
      {{"--quiet"}, all, "space name: FAILED\ngone: FAILED open or read\n", missing_said + counts, 1},
      {{"-status"}, all, "", missing_said, 1},
      {{"--warn"},
       all,
       "a: OK\nspace name: FAILED\ngone: FAILED open or read\n",
       missing_said + "ninesum-check: LIST: 4: improperly formatted checksum line\n" + counts,
       1},
      {{}, good + malformed, "a: OK\n", "ninesum-check: WARNING: 1 line is improperly formatted\n", 0},
      {{"--strict"}, good + malformed, "a: OK\n", "ninesum-check: WARNING: 1 line is improperly formatted\n", 1},
      {{"--ignore-missing"}, good + missing, "a: OK\n", "", 0},
      {{"--ignore-missing"}, missing, "", "ninesum-check: LIST: no file was verified\n", 1},
      {{}, malformed, "", "ninesum-check: LIST: no properly formatted checksum lines found\n", 1},
      // The tool decides what a line without a tag is; a length that does
      // not fit it makes the line malformed.
      {{"--tool", "sha3sum256"}, good, "a: FAILED\n", "ninesum-check: WARNING: 1 computed checksum did NOT match\n", 1},
      {{"--tool=md5sum"}, good, "", "ninesum-check: LIST: no properly formatted checksum lines found\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.args) + c.list);
    Outcome outcome = Verify(c.list, c.args);
    std::string err = c.err;
    for (std::size_t at; (at = err.find("LIST")) != std::string::npos;) err.replace(at, 4, lists_ / "list");
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, err);
    EXPECT_EQ(outcome.exit_code, c.status);
  }
}

TEST(CheckCommandLine, UsageErrorsHelpVersionAndStandardInput) {
  const std::string kTry = "Try 'ninesum-check --help' for more information.\n";
  EXPECT_TRUE(Gave(RunCheck({"--bogus"}), {"", "ninesum-check: unrecognized option '--bogus'\n" + kTry, 2}));
  Outcome bad_tool = RunCheck({"SUMS", "--tool", "sha256"});
  EXPECT_EQ(bad_tool.exit_code, 2);
  EXPECT_TRUE(
      bad_tool.err.starts_with("ninesum-check: invalid argument 'sha256' for '--tool'\nValid arguments are: "
                               "'md5sum', 'sha1sum', 'sha224sum', 'sha256sum',"))
      << bad_tool.err;
  EXPECT_TRUE(
      Gave(RunCheck({"SUMS", "-j", "many"}), {"", "ninesum-check: invalid number of jobs: 'many'\n" + kTry, 2}));
  // Help is asked for: standard output, status 0.
  Outcome help = RunCheck({"SUMS", "--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("Usage: ninesum-check [OPTION]... [LIST]...\n")) << help.out;
  Outcome version = RunCheck({"--version"});
  EXPECT_EQ(version.out, std::string("ninesum-check (ninesum) ") + NINESUM_VERSION + "\n");

  // No list, and "-", read standard input; a list that is missing is said
  // and the next one still verified.
  TempDir dir;
  WriteFile(dir / "a", "alpha\n");
  const std::string list = DigestOf("md5sum", "alpha\n") + "  a\n";
  EXPECT_EQ(RunCheck({}, dir.path(), list).out, "a: OK\n");
  Outcome two = RunCheck({"nowhere", "-"}, dir.path(), list);
  EXPECT_EQ(two.out, "a: OK\n");
  EXPECT_EQ(two.err, "ninesum-check: nowhere: No such file or directory\n");
  EXPECT_EQ(two.exit_code, 1);
  // A list name is never a pattern; an empty one is named too.
  EXPECT_EQ(RunCheck({"*"}, dir.path()).err, "ninesum-check: *: No such file or directory\n");
  EXPECT_EQ(RunCheck({""}, dir.path()).err, "ninesum-check: \"\": No such file or directory\n");
  // Options among the lists, abbreviated, and -c from habit.
  EXPECT_TRUE(Gave(RunCheck({"-c", "-", "--qui"}, dir.path(), list), {""}));
}

// Results that cannot be written are a write error, not a quiet success;
// under --status there is nothing to lose.
TEST(CheckCommandLine, ClosedStandardOutput) {
  TempDir dir;
  WriteFile(dir / "a", "alpha\n");
  WriteFile(dir / "SUMS", DigestOf("md5sum", "alpha\n") + "  a\n");
  Command command = CommandOf(CheckPath(), {"SUMS"});
  command.cwd = dir.path();
  command.out = Command::Out::kClosed;
  EXPECT_TRUE(Gave(Execute(command), {"", "ninesum-check: write error: Bad file descriptor\n", 1}));
  command.argv->push_back("--status");
  EXPECT_TRUE(Gave(Execute(command), {""}));
}

// What is not a regular file is refused before it is read: a FIFO with no
// writer never holds the run.
TEST(CheckBadInput, ListedFilesThatCannotBeRead) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "dir").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  WriteFile(dir / "secret", "s");
  ASSERT_EQ(chmod((dir / "secret").c_str(), 0), 0);
  const std::string hex = DigestOf("md5sum", "s");
  struct Case {
    std::string name, reason;
  };
  const std::vector<Case> cases = {
      {"dir", "Is a directory"},
      {"fifo", "Not a regular file"},
      {"/dev/null", "Not a regular file"},
      {"secret", "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Command command;
    command.exe = CheckPath();
    command.cwd = dir.path();
    command.in_data = hex + "  " + c.name + "\n";
    command.timeout_seconds = 10;
    if (c.name == "secret") {
      command.run_as = UnprivilegedUser();
      if (!command.run_as && geteuid() == 0) continue;
      // The build tree may lie where that user cannot reach (a private
      // temporary directory): run a copy that is reachable.
      command.exe = PlaceExecutable(dir / "ninesum-check", CheckPath());
    }
    Outcome outcome = Execute(command);
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.out, c.name + ": FAILED open or read\n");
    EXPECT_EQ(outcome.err, "ninesum-check: " + c.name + ": " + c.reason +
                               "\nninesum-check: WARNING: 1 listed file could not be read\n");
    EXPECT_EQ(outcome.exit_code, 1);
  }
}

// Garbage, NUL bytes and lines far too long are malformed lines, read in
// memory that does not grow with them.
TEST(CheckBadInput, GarbageListsInBoundedMemory) {
  TempDir dir;
  WriteFile(dir / "a", "alpha\n");
  const std::string good = DigestOf("md5sum", "alpha\n") + "  a\n";
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131) & 0xff);
  std::string many_lines;
  for (int i = 0; i < 2'000'000; ++i) many_lines += "x\n";
  struct Case {
    std::string name, list, out;
    std::size_t malformed;
  };
  const std::vector<Case> cases = {
      {"binary garbage with NUL bytes", garbage + "\n" + good, "a: OK\n", 0},
      {"a NUL byte inside a good line", good.substr(0, 10) + '\0' + good.substr(10) + good, "a: OK\n", 1},
      {"a 128 MiB line", std::string(128u << 20, 'f') + "\n" + good, "a: OK\n", 1},
      {"two million short lines", many_lines + good, "a: OK\n", 2'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Command command;
    command.exe = CheckPath();
    command.cwd = dir.path();
    command.in_data = c.list;
    if (!kAddressSanitizer) command.limits = {{RLIMIT_AS, 64ull << 20}};
    Outcome outcome = Execute(command);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    if (c.malformed > 0) {
      const std::string word = c.malformed == 1 ? " line is" : " lines are";
      EXPECT_NE(outcome.err.find("WARNING: " + std::to_string(c.malformed) + word), std::string::npos) << outcome.err;
    }
  }
  // A last line as long, with no line feed at all.
  Command endless;
  endless.exe = CheckPath();
  endless.in_data = std::string(128u << 20, 'f');
  if (!kAddressSanitizer) endless.limits = {{RLIMIT_AS, 64ull << 20}};
  Outcome outcome = Execute(endless);
  EXPECT_EQ(outcome.err, "ninesum-check: standard input: no properly formatted checksum lines found\n");
  EXPECT_EQ(outcome.exit_code, 1);
}

// Files of very different sizes verified at once still print in list
// order, and the same lines come out on one core and with one spare
// descriptor, where the files are read one at a time.
TEST(CheckParallel, ListOrderWhateverTheWorkersDo) {
  TempDir dir;
  std::string list, expected;
  for (int i = 0; i < 48; ++i) {
    const std::string name = std::string("f").append(std::to_string(i));
    const std::size_t size = i % 3 == 0 ? (4u << 20) + static_cast<unsigned>(i) : static_cast<unsigned>(i);
    const std::string bytes(size, 'q');
    WriteFile(dir / name, bytes);
    const bool tampered = i % 7 == 3;
    list.append(DigestOf(i % 2 == 0 ? "sha256sum" : "sha3sum256", tampered ? "other" : bytes));
    list.append("  ").append(name).append("\n");
    expected.append(name).append(tampered ? ": FAILED\n" : ": OK\n");
  }
  WriteFile(dir / "list", list);
  const std::string counts = "ninesum-check: WARNING: 7 computed checksums did NOT match\n";

  Outcome parallel = RunCheck({"list"}, dir.path());
  EXPECT_EQ(parallel.out, expected);
  EXPECT_EQ(parallel.err, counts);
  EXPECT_EQ(parallel.exit_code, 1);

  if (std::optional<std::string> taskset = FindProgram("taskset")) {
    Command one_core;
    one_core.exe = *taskset;
    one_core.argv = {"taskset", "-c", "0", CheckPath(), "list"};
    one_core.cwd = dir.path();
    Outcome outcome = Execute(one_core);
    EXPECT_EQ(outcome.out, expected);
    EXPECT_EQ(outcome.err, counts);
  }
  // Descriptors 0, 1 and 2, and one spare: the list comes on standard input.
  Command one_spare;
  one_spare.exe = CheckPath();
  one_spare.cwd = dir.path();
  one_spare.in_data = list;
  one_spare.limits = {{RLIMIT_NOFILE, 4}};
  Outcome outcome = Execute(one_spare);
  EXPECT_EQ(outcome.out, expected);
  EXPECT_EQ(outcome.err, counts);
}

// A run longer than a second shows one progress line where a person
// watches standard error, erased before the result; never elsewhere. A
// sparse file reads fast and still takes SHA3-512, the slowest digest,
// more than a second; its line need not match to be shown.
TEST(CheckProgress, OnATerminalOnly) {
  std::optional<std::string> script = FindProgram("script");
  if (!script) GTEST_SKIP() << "script (util-linux) is not installed";
  TempDir dir;
  WriteFile(dir / "big", "");
  ASSERT_EQ(truncate((dir / "big").c_str(), 512ll << 20), 0);
  WriteFile(dir / "list", "SHA3-512 (big) = " + std::string(128, '0') + "\n");

  // On a terminal: standard error is the terminal that script gives, and
  // the result goes to a file.
  Command on_terminal;
  on_terminal.exe = *script;
  on_terminal.argv = {"script", "-qec", "'" + CheckPath() + "' list > out", "/dev/null"};
  on_terminal.cwd = dir.path();
  Outcome shown = Execute(on_terminal);
  EXPECT_EQ(ReadFile(dir / "out"), "big: FAILED\n");
  EXPECT_NE(shown.out.find("\r\033[Kbig "), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("% "), std::string::npos) << shown.out;
  // Erased before anything else is written there.
  EXPECT_NE(shown.out.find("\r\033[Kninesum-check: WARNING: 1 computed checksum did NOT match"), std::string::npos)
      << shown.out;

  // Standard error a pipe: nothing but the result.
  Outcome piped = RunCheck({"list"}, dir.path());
  EXPECT_EQ(piped.out, "big: FAILED\n");
  EXPECT_EQ(piped.err, "ninesum-check: WARNING: 1 computed checksum did NOT match\n");
}

// With no spare descriptor at all, one diagnostic and status 1, never a
// signal; on a FIPS host MD5 still verifies.
TEST(CheckDigestLibrary, NoSpareDescriptorAndFips) {
  TempDir dir;
  WriteFile(dir / "a", "alpha\n");
  const std::string list = DigestOf("md5sum", "alpha\n") + "  a\n";
  Command none;
  none.exe = CheckPath();
  none.cwd = dir.path();
  none.in_data = list;
  none.limits = {{RLIMIT_NOFILE, 3}};
  if (!kAddressSanitizer) {
    Outcome outcome = Execute(none);
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.err, "ninesum-check: digest library: Too many open files\n");
    EXPECT_EQ(outcome.exit_code, 1);
  }
  Command fips;
  fips.exe = CheckPath();
  fips.cwd = dir.path();
  fips.in_data = list;
  fips.env = {"LIBGCRYPT_FORCE_FIPS_MODE=1"};
  Outcome outcome = Execute(fips);
  EXPECT_EQ(outcome.out, "a: OK\n");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
}

// Lists that coreutils' other tools, shasum, rhash, openssl, xxhsum and
// cksfv write, as they write them: a good file, a tampered one, a missing
// one and a malformed line give the same verdicts as those tools' own
// checkers, so that no good file is called FAILED. Without --tool, as
// people run it, under the name people give such a list.
struct Producer {
  const char* make;           // the command that writes the list of its operands
  const char* check;          // the command that verifies it, or nullptr
  bool same_output;           // the checker prints "NAME: OK" lines as coreutils does
  const char* list = "LIST";  // the list's name
};

class CheckOtherProducers : public ::testing::TestWithParam<Producer> {};

TEST_P(CheckOtherProducers, SameVerdictsAsTheirOwnChecker) {
  const Producer p = GetParam();
  const std::string program = std::string(p.make).substr(0, std::string(p.make).find(' '));
  if (!FindProgram(program)) GTEST_SKIP() << "no " << program;
  TempDir dir;
  WriteFile(dir / "a", "alpha\n");
  WriteFile(dir / "b b", "beta");
  WriteFile(dir / "gone", "soon gone");
  const std::string list = p.list;
  const std::string make = std::string(p.make) + " a 'b b' gone > " + list + " && echo garbage >> " + list;
  ASSERT_EQ(RunShell(make, dir.path()).exit_code, 0);
  WriteFile(dir / "b b", "betA");
  ASSERT_EQ(unlink((dir / "gone").c_str()), 0);

  const Outcome ours = RunCheck({list}, dir.path());
  EXPECT_EQ(ours.out, "a: OK\nb b: FAILED\ngone: FAILED open or read\n") << ReadFile(dir / list);
  EXPECT_EQ(ours.exit_code, 1);
  if (p.check == nullptr) return;
  const Outcome expected = RunShell(std::string(p.check) + " " + list, dir.path());
  EXPECT_EQ(ours.exit_code, expected.exit_code) << expected.out << expected.err;
  if (p.same_output) {
    EXPECT_EQ(ours.out, expected.out);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Family, CheckOtherProducers,
    ::testing::Values(
        Producer{"sha224sum", "sha224sum -c", true}, Producer{"sha224sum --tag", "sha224sum -c", true},
        Producer{"b2sum", "b2sum -c", true}, Producer{"b2sum -l 256", "b2sum -c", true},
        Producer{"b2sum --tag -l 160", "b2sum -c", true}, Producer{"b2sum --tag -l 384", "b2sum -c", true},
        Producer{"shasum -a 224", "shasum -c", true},
        // shasum -c itself reads an untagged 64-digit line as
        // SHA-256 only, and calls these good files FAILED.
        Producer{"shasum -a 512256", nullptr, false}, Producer{"shasum -a 512256 --tag", "shasum -c", true},
        Producer{"shasum -a 512224 --tag", "shasum -c", true}, Producer{"cksum -a sm3", "cksum -c", true},
        Producer{"rhash --bsd --md5", "rhash -c", false}, Producer{"rhash --bsd --sha1", "rhash -c", false},
        Producer{"rhash --bsd --sha224", "rhash -c", false}, Producer{"rhash --bsd --sha256", "rhash -c", false},
        Producer{"rhash --bsd --sha512", "rhash -c", false}, Producer{"rhash --bsd --sha3-256", "rhash -c", false},
        Producer{"rhash --bsd --blake2b", "rhash -c", false}, Producer{"rhash --bsd --ripemd160", "rhash -c", false},
        Producer{"openssl dgst -sha224", nullptr, false}, Producer{"openssl dgst -sha512-256", nullptr, false},
        Producer{"openssl dgst -blake2b512", nullptr, false}, Producer{"openssl dgst -ripemd160 -r", nullptr, false},
        Producer{"openssl dgst -sm3", nullptr, false},
        // b2sum at lengths of its own (they want the list's name) and at
        // lengths other algorithms share (BLAKE2b is tried last)
        Producer{"b2sum -l 8", "b2sum -c", true, "B2SUMS"}, Producer{"b2sum -l 64", "b2sum -c", true, "SUMS"},
        Producer{"b2sum -l 128", "b2sum -c", true, "B2SUMS"}, Producer{"b2sum -l 128", "b2sum -c", true, "SUMS"},
        Producer{"b2sum -l 200", "b2sum -c", true, "B2SUMS"}, Producer{"b2sum -l 448", "b2sum -c", true, "x.b2"},
        Producer{"b2sum -l 512", "b2sum -c", true, "SUMS"}, Producer{"b2sum --tag -l 8", "b2sum -c", true},
        Producer{"b2sum --tag -l 128", "b2sum -c", true}, Producer{"b2sum --tag -l 200", "b2sum -c", true},
        Producer{"b2sum --tag -l 448", "b2sum -c", true},
        // xxhsum, every algorithm, tagged or not, in both byte orders
        Producer{"xxhsum -H0", "xxhsum -c", false}, Producer{"xxhsum -H0 --tag", "xxhsum -c", false},
        Producer{"xxhsum -H1", "xxhsum -c", false}, Producer{"xxhsum -H1 --tag", "xxhsum -c", false},
        Producer{"xxhsum -H2", "xxhsum -c", false}, Producer{"xxhsum -H2 --tag", "xxhsum -c", false},
        Producer{"xxhsum -H3", "xxhsum -c", false}, Producer{"xxhsum -H3 --tag", "xxhsum -c", false},
        Producer{"xxhsum -H0 --little-endian", "xxhsum -c", false},
        Producer{"xxhsum -H1 --tag --little-endian", "xxhsum -c", false},
        Producer{"xxhsum -H2 --little-endian", "xxhsum -c", false},
        Producer{"xxhsum -H3 --little-endian", "xxhsum -c", false}, Producer{"xxh128sum", "xxh128sum -c", false},
        Producer{"xxh128sum", "xxh128sum -c", false, "x.xxh128"},
        Producer{"xxh64sum", "xxh64sum -c", false, "XXH64SUMS"}, Producer{"xxh32sum --tag", "xxh32sum -c", false},
        // SFV: known by its name or by the comment it begins with
        Producer{"rhash --sfv", "rhash -c", false}, Producer{"rhash --sfv", "rhash -c", false, "x.sfv"},
        Producer{"rhash --crc32", "rhash -c", false, "files.SFV"}, Producer{"cksfv", "cksfv -f", false},
        Producer{"rhash --bsd --crc32", "rhash -c", false}),
    [](const auto& test) {
      std::string name;
      for (const char* c = test.param.make; *c != '\0'; ++c) {
        name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
      }
      if (std::string_view(test.param.list) != "LIST") name += "_as_" + std::string(test.param.list);
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

// Lines of an algorithm not computed here, by the list's name or by their
// tag: one diagnostic per algorithm, never FAILED; they count as lines that
// cannot be read, so a list of nothing else verifies nothing (status 1),
// and beside good lines they fail only under --strict.
TEST(CheckLackingAlgorithm, SaidOnceNeverFailed) {
  if (!FindProgram("rhash")) GTEST_SKIP() << "no rhash";
  TempDir dir;
  WriteFile(dir / "a", "alpha\n");
  WriteFile(dir / "b", "beta\n");
  auto make = [&](const std::string& command) { ASSERT_EQ(RunShell(command, dir.path()).exit_code, 0) << command; };
  make("rhash --whirlpool a b > x.bin.whirlpool && rhash --bsd --tiger --gost94 a b > TAGS");
  make("rhash --bsd --whirlpool a > MIXED && sha256sum a b >> MIXED && cp MIXED STRICT");
  make("rhash --whirlpool a > WHIRLPOOLSUMS");
  WriteFile(dir / "b", "betA\n");  // tampered: still never FAILED
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::vector<std::string> said;
    int status;
  } cases[] = {
      {{"x.bin.whirlpool"}, "", {"x.bin.whirlpool: Whirlpool is not computed here"}, 1},
      {{"WHIRLPOOLSUMS"}, "", {"WHIRLPOOLSUMS: Whirlpool is not computed here"}, 1},
      {{"TAGS"}, "", {"TAGS: Tiger is not computed here", "TAGS: GOST R 34.11-94 is not computed here"}, 1},
      {{"MIXED"}, "a: OK\nb: FAILED\n", {"MIXED: Whirlpool is not computed here", "1 line is of an algorithm"}, 1},
  };
  for (const Case& c : cases) {
    const Outcome outcome = RunCheck(c.args, dir.path());
    EXPECT_EQ(outcome.out, c.out) << c.args[0];
    EXPECT_EQ(outcome.exit_code, c.status) << c.args[0] << outcome.err;
    for (const std::string& said : c.said) {
      EXPECT_NE(outcome.err.find(said), std::string::npos) << c.args[0] << ": " << outcome.err;
      // said once, however many lines
      EXPECT_EQ(outcome.err.find(said), outcome.err.rfind(said)) << outcome.err;
    }
  }
  // Beside good lines only, the list verifies, but not under --strict.
  WriteFile(dir / "b", "beta\n");
  EXPECT_EQ(RunCheck({"MIXED"}, dir.path()).exit_code, 0);
  EXPECT_EQ(RunCheck({"--strict", "MIXED"}, dir.path()).exit_code, 1);
}

// Lines of SHA-3 verify whatever the list is called, and a tampered one
// still fails: the likely algorithm comes first, never alone.
TEST(CheckLikelyFirst, Sha3LinesVerifyUnderAnyName) {
  TempDir dir;
  std::string list;
  for (int i = 0; i < 40; ++i) {
    const std::string name = std::string("f").append(std::to_string(i));
    WriteFile(dir / name, name);
    list += DigestOf("sha3sum256", i == 17 ? "tampered" : name) + "  " + name + "\n";
  }
  std::string expected;
  for (int i = 0; i < 40; ++i) expected.append("f").append(std::to_string(i)).append(i == 17 ? ": FAILED\n" : ": OK\n");
  for (const char* name : {"SUMS", "SHA256SUMS", "SHA3-256SUMS", "list.sha3-256", "B2SUMS", "sha512sum.txt"}) {
    SCOPED_TRACE(name);
    WriteFile(dir / name, list);
    EXPECT_TRUE(Gave(RunCheck({name}, dir.path()),
                     {expected, "ninesum-check: WARNING: 1 computed checksum did NOT match\n", 1}));
  }
}

// A line naming "-" digests standard input, in list order, when the list
// is not standard input itself.
TEST(CheckStandardInputLine, DashIsStandardInputUnlessItIsTheList) {
  TempDir dir;
  WriteFile(dir / "a", "alpha");
  const std::string data = "piped data\n";
  WriteFile(dir / "SUMS", DigestOf("sha256sum", data) + "  -\n" + DigestOf("md5sum", "alpha") + "  a\n" +
                              DigestOf("sha256sum", "") + "  -\n");
  EXPECT_TRUE(Gave(RunCheck({"SUMS"}, dir.path(), data), {"-: OK\na: OK\n-: OK\n"}));
  EXPECT_TRUE(Gave(RunCheck({"-"}, dir.path(), DigestOf("md5sum", "alpha") + "  -\n"),
                   {"-: FAILED open or read\n",
                    "ninesum-check: -: standard input is the list itself, not a file of it\n"
                    "ninesum-check: WARNING: 1 listed file could not be read\n",
                    1}));
}

// Whether a line is too long to be a list line depends on its bytes alone,
// not on where the reads of the list happen to end.
TEST(CheckBadInput, LongLineJudgedByItsLengthAlone) {
  TempDir dir;
  WriteFile(dir / "a", "alpha");
  const std::string good = DigestOf("md5sum", "alpha") + "  a\n";
  const std::string overlong = DigestOf("md5sum", "x") + "  " + std::string(100000, 'p') + "\n";
  for (int before : {0, 1, 300}) {
    std::string list;
    for (int i = 0; i < before; ++i) list += good;
    list += overlong + good;
    std::string expected;
    for (int i = 0; i <= before; ++i) expected += "a: OK\n";
    WriteFile(dir / "LIST", list);
    const Expected verdict = {expected, "ninesum-check: WARNING: 1 line is improperly formatted\n", 0};
    EXPECT_TRUE(Gave(RunCheck({"LIST"}, dir.path()), verdict)) << before << " lines before, from a file";
    EXPECT_TRUE(Gave(RunCheck({}, dir.path(), list), verdict)) << before << " lines before, from a pipe";
  }
}

// Memory that runs out in a worker is that file's failure, said once, and
// never an abort: over a range of tight address-space limits, from the
// least in which the executable starts at all (about 3.5 MiB, more as its
// code grows), each run ends by itself.
TEST(CheckBadInput, TinyAddressSpaceIsADiagnosticNotAnAbort) {
  if (kAddressSanitizer) GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
  auto limited = [](int kib, std::vector<std::string> args) {
    Command command;
    command.exe = "/bin/sh";
    command.argv = {"sh", "-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\" \"$@\"", CheckPath()};
    command.argv->insert(command.argv->end(), args.begin(), args.end());
    return command;
  };
  int least = 3000;
  while (least < 8000 && Execute(limited(least, {"--version"})).exit_code != 0) least += 12;
  ASSERT_LT(least, 8000) << "the executable starts in no address space up to 8000 KiB";
  TempDir dir;
  std::string list;
  const std::string bytes(3'000'000, 'x');
  for (int i = 0; i < 8; ++i) {
    const std::string name = std::string("f").append(std::to_string(i));
    WriteFile(dir / name, bytes);
    list += DigestOf("sha512sum", bytes) + "  " + name + "\n";
  }
  WriteFile(dir / "SUMS", list);
  for (int kib = least; kib <= least + 1000; kib += 12) {
    Command command = limited(kib, {"SUMS"});
    command.cwd = dir.path();
    const Outcome outcome = Execute(command);
    ASSERT_TRUE(outcome.exit_code == 0 || outcome.exit_code == 1) << kib << " KiB: " << outcome.err;
    if (outcome.exit_code == 1) {
      EXPECT_NE(outcome.err.find("Cannot allocate memory"), std::string::npos) << kib << " KiB: " << outcome.err;
    }
  }
}

// Lists of many files of one algorithm go through the lanes, many files
// at once on each core: the verdicts and the output are those of one file
// at a time, whatever the files' lengths (the block edges among them),
// with tampered, missing and unreadable files, a line whose likeliest
// algorithm is not its own, few descriptors to spare, and any -j.
TEST(CheckLanes, SameVerdictsAsOneFileAtATime) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "dir").c_str(), 0755), 0);
  const std::size_t lengths[] = {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 4096, 70001, 300000};
  std::string list, expected;
  int n = 0;
  for (const char* tool : {"md5sum", "sha1sum", "sha256sum"}) {
    for (int copy = 0; copy < 4; ++copy) {
      for (std::size_t length : lengths) {
        const std::string name = std::string("f").append(std::to_string(n++));
        const std::string bytes(length, static_cast<char>('a' + n % 26));
        WriteFile(dir / name, bytes);
        const bool tampered = n % 11 == 5, other = n % 13 == 7;
        // SHA3-256 has SHA-256's length: tried second, after a first read.
        const std::string algorithm = other && std::string(tool) == "sha256sum" ? "sha3sum256" : tool;
        list += DigestOf(algorithm, tampered ? bytes + "x" : bytes) + "  " + name + "\n";
        expected += name + (tampered ? ": FAILED\n" : ": OK\n");
      }
    }
    list += DigestOf(tool, "") + "  missing\n" + DigestOf(tool, "") + "  dir\n";
    expected += "missing: FAILED open or read\ndir: FAILED open or read\n";
  }
  WriteFile(dir / "SUMS", list);
  const Outcome lanes = RunCheck({"SUMS"}, dir.path());
  EXPECT_EQ(lanes.out, expected);
  EXPECT_EQ(lanes.exit_code, 1);
  Command alone = CommandOf(CheckPath(), {"SUMS"});
  alone.cwd = dir.path();
  alone.env = {"NINESUM_LANES=off"};
  const Outcome off = Execute(alone);
  EXPECT_EQ(off.out, lanes.out);
  EXPECT_EQ(off.err, lanes.err);
  // Few descriptors: fewer lanes, never a file that could not be opened.
  Command tight = CommandOf(CheckPath(), {"SUMS"});
  tight.cwd = dir.path();
  tight.limits = {{RLIMIT_NOFILE, 40}};
  const Outcome few = Execute(tight);
  EXPECT_EQ(few.out, lanes.out);
  EXPECT_EQ(few.err, lanes.err);
  // -j: one file at a time, fewer files than workers and lanes, or more.
  for (const char* jobs : {"1", "3", "64"}) {
    const Outcome bounded = RunCheck({"-j", jobs, "SUMS"}, dir.path());
    EXPECT_EQ(bounded.out, lanes.out) << "-j " << jobs;
    EXPECT_EQ(bounded.err, lanes.err) << "-j " << jobs;
  }
}

// Every form of list people download, end to end: digest-only sidecars,
// byte-order marks and UTF-16, clearsigned lists, base64 digests, and the
// shasum lines that cannot be followed. Each case is a list file, its
// bytes, the options, and the whole outcome.
class CheckListForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir((dir_ / "sub").c_str(), 0755), 0);
    for (const char* name : {"pkg.tar.gz", "sub/pkg.tar.gz", "a", "-dash"}) WriteFile(dir_ / name, Content(name));
  }
  static std::string Content(const std::string& name) { return "content of " + name + "\n"; }
  std::string Hex(const std::string& tool, const std::string& name) { return DigestOf(tool, Content(name)); }
  // The digest in base64, as an independent producer writes it.
  std::string Base64(const std::string& openssl_algorithm, const std::string& name) {
    Command shell;
    shell.exe = "/bin/sh";
    shell.argv = {"sh", "-c", "openssl dgst -" + openssl_algorithm + " -binary \"$0\" | base64 -w0", name};
    shell.cwd = dir_.path();
    Outcome made = Execute(shell);
    EXPECT_EQ(made.exit_code, 0) << made.err;
    return made.out;
  }
  TempDir dir_;
};

// ASCII text as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& ascii, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) out += little ? std::string{c, '\0'} : std::string{'\0', c};
  return out;
}

TEST_F(CheckListForms, EveryFormEndToEnd) {
  const std::string pkg = Hex("sha256sum", "pkg.tar.gz"), a = Hex("sha256sum", "a");
  const std::string warn_mismatch = "ninesum-check: WARNING: 1 computed checksum did NOT match\n";
  const std::string warn_malformed = "ninesum-check: WARNING: 1 line is improperly formatted\n";
  const std::string signed_head = "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n";
  const std::string signature =
      "-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEE\n=abcd\n-----END PGP SIGNATURE-----\n";
  const std::string not_checked =
      "ninesum-check: CHECKSUM: its signature was not checked; to check it: gpgv --keyring KEYRING CHECKSUM\n";
  struct Case {
    std::string name, list, bytes;
    std::vector<std::string> args;
    std::string out, err;
    int status;
  };
  const std::vector<Case> cases = {
      // Sidecars: the file is the list's name less its algorithm
      // extension, in the list's folder; the extension gives the algorithm.
      {"sidecar", "pkg.tar.gz.sha256", pkg + "\n", {}, "pkg.tar.gz: OK\n", "", 0},
      {"sidecar without a line feed", "pkg.tar.gz.sha256", pkg, {}, "pkg.tar.gz: OK\n", "", 0},
      {"sidecar with blanks and CRLF", "pkg.tar.gz.sha256", pkg + " \r\n\n", {}, "pkg.tar.gz: OK\n", "", 0},
      // its own folder's file, not the working directory's
      {"sidecar in another folder",
       "sub/pkg.tar.gz.sha256",
       Hex("sha256sum", "sub/pkg.tar.gz") + "\n",
       {},
       "sub/pkg.tar.gz: OK\n",
       "",
       0},
      {"sidecar of MD5", "pkg.tar.gz.md5", Hex("md5sum", "pkg.tar.gz") + "\n", {}, "pkg.tar.gz: OK\n", "", 0},
      {"sidecar of a changed file", "pkg.tar.gz.sha256", a + "\n", {}, "pkg.tar.gz: FAILED\n", warn_mismatch, 1},
      {"sidecar of a missing file",
       "gone.iso.sha256",
       pkg + "\n",
       {},
       "gone.iso: FAILED open or read\n",
       "ninesum-check: gone.iso: No such file or directory\nninesum-check: WARNING: 1 listed file could not be read\n",
       1},
      {"sidecar whose length does not fit",
       "pkg.tar.gz.md5",
       pkg + "\n",
       {},
       "",
       "ninesum-check: pkg.tar.gz.md5: no properly formatted checksum lines found\n",
       1},
      {"bare digest without an algorithm extension",
       "pkg.tar.gz.txt",
       pkg + "\n",
       {},
       "",
       "ninesum-check: pkg.tar.gz.txt: no properly formatted checksum lines found\n",
       1},
      {"bare digest with another line",
       "pkg.tar.gz.sha256",
       pkg + "\n" + a + "  a\n",
       {},
       "a: OK\n",
       warn_malformed,
       0},
      // Byte-order marks and UTF-16, as Windows editors and PowerShell write.
      {"UTF-8 byte-order mark", "SUMS", "\xEF\xBB\xBF" + a + "  a\n", {"--strict"}, "a: OK\n", "", 0},
      {"UTF-16LE with CRLF",
       "SUMS",
       Utf16(a + "  a\r\n" + pkg + "  pkg.tar.gz\r\n", true),
       {"--strict"},
       "a: OK\npkg.tar.gz: OK\n",
       "",
       0},
      {"UTF-16BE", "SUMS", Utf16(a + "  a\n", false), {"--strict"}, "a: OK\n", "", 0},
      {"UTF-16LE with an unpaired surrogate in a name",
       "SUMS",
       Utf16(a + "  a\n" + a + "  a", true) + std::string("\x00\xD8\n\x00", 4),
       {},
       "a: OK\n",
       warn_malformed,
       0},
      // Clearsigned: armour passed over, dash escapes undone, lines outside
      // the signed part verified but counted apart.
      {"clearsigned",
       "CHECKSUM",
       signed_head + "# a comment\n" + a + "  a\n- " + pkg + "  pkg.tar.gz\n- -----not armour\n" + signature,
       {},
       "a: OK\npkg.tar.gz: OK\n",
       not_checked + warn_malformed,
       0},
      {"clearsigned with lines outside",
       "CHECKSUM",
       a + "  a\n" + signed_head + pkg + "  pkg.tar.gz\n" + signature + a + "  a\n",
       {},
       "a: OK\npkg.tar.gz: OK\na: OK\n",
       not_checked + "ninesum-check: WARNING: 2 lines are outside the signed part\n",
       0},
      {"clearsigned with a line outside, strict",
       "CHECKSUM",
       signed_head + pkg + "  pkg.tar.gz\n" + signature + a + "  a\n",
       {"--strict"},
       "pkg.tar.gz: OK\na: OK\n",
       not_checked + "ninesum-check: WARNING: 1 line is outside the signed part\n",
       1},
      {"clearsigned, status", "CHECKSUM", signed_head + a + "  a\n" + signature, {"--status"}, "", "", 0},
      // Base64 digests in tagged lines, canonical only.
      {"base64",
       "SUMS",
       "SHA256 (a) = " + Base64("sha256", "a") + "\nSHA512 (a) = " + Base64("sha512", "a") +
           "\nBLAKE2b (a) = " + Base64("blake2b512", "a") + "\nMD5 (a) = " + Base64("md5", "a") + "\n",
       {"--strict"},
       "a: OK\na: OK\na: OK\na: OK\n",
       "",
       0},
      {"base64 of a changed file",
       "SUMS",
       "SHA256 (pkg.tar.gz) = " + Base64("sha256", "a") + "\n",
       {},
       "pkg.tar.gz: FAILED\n",
       warn_mismatch,
       0 + 1},
      {"broken base64",
       "SUMS",
       a + "  a\n" + "SHA256 (a) = " + Base64("sha256", "a").substr(0, 43) + "\n" +  // padding cut
           "MD5 (a) = " + Base64("md5", "a").substr(0, 21) + "B==\n" +               // stray bits
           "SHA256 (a) = " + Base64("sha256", "a").substr(0, 42) + "_=\n",           // URL-safe alphabet
       {},
       "a: OK\n",
       "ninesum-check: WARNING: 3 lines are improperly formatted\n",
       0},
      // shasum's universal-newline and bit modes cannot be followed.
      {"shasum -U and -0 lines",
       "SUMS",
       a + " Ua\n" + a + " ^a\n" + a + "  a\n",
       {},
       "a: OK\n",
       "ninesum-check: WARNING: 2 lines are improperly formatted\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir_ / c.list, c.bytes);
    std::vector<std::string> args = c.args;
    args.push_back(c.list);
    EXPECT_TRUE(Gave(RunCheck(args, dir_.path()), {c.out, c.err, c.status}));
    ASSERT_EQ(unlink((dir_ / c.list).c_str()), 0);
  }
}

// `ninesum sha256sum '*' > SUMS` lists SUMS itself, which the shell made
// before the pattern was expanded: its FAILED says why.
TEST_F(CheckListForms, ListNamingItself) {
  ASSERT_EQ(RunShell("'" + NinesumPath() + "' sha256sum '*' > SUMS", dir_.path()).exit_code, 0);
  EXPECT_TRUE(Gave(RunCheck({"SUMS"}, dir_.path()),
                   {"-dash: OK\nSUMS: FAILED\na: OK\npkg.tar.gz: OK\n",
                    "ninesum-check: SUMS: is the list being verified, which cannot hold its own digest\n" +
                        std::string("ninesum-check: WARNING: 1 computed checksum did NOT match\n"),
                    1}));
}

// Against coreutils' own -c, for the five tools it has: the same lists,
// with tampered, missing, unreadable and malformed lines, give the same
// result lines, the same counts and the same exit status.
class CheckDifferential : public ::testing::TestWithParam<std::string> {};

// Only the WARNING lines of standard error, with the program's name cut:
// the diagnostics that name a file quote it each in their own way.
std::string Warnings(const std::string& err) {
  std::string warnings;
  for (std::size_t at = 0; at < err.size();) {
    std::size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(at, end - at);
    if (std::size_t w = line.find("WARNING: "); w != std::string::npos) warnings += line.substr(w) + "\n";
    at = end + 1;
  }
  return warnings;
}

TEST_P(CheckDifferential, SameVerdictsCountsAndStatusAsCoreutils) {
  const std::string tool = GetParam();
  std::optional<std::string> witness = FindWitness(tool);
  if (!witness) GTEST_SKIP() << "no usable " << tool << " to compare with";
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "dir").c_str(), 0755), 0);
  const std::vector<std::pair<std::string, std::string>> files = {{"a", "alpha\n"},
                                                                  {"b b", "beta"},
                                                                  {"back\\slash", "\\"},
                                                                  {"line\nfeed", "lf"},
                                                                  {"big", std::string(300000, 'z')}};
  for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
  auto line = [&](const std::string& bytes, const std::string& name) {
    std::string escaped;
    for (char c : name) escaped += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    const bool needs = escaped != name;
    return (needs ? "\\" : "") + DigestOf(tool, bytes) + "  " + escaped + "\n";
  };
  std::string upper = DigestOf(tool, "beta");
  for (char& c : upper) c = static_cast<char>(toupper(c));
  const std::vector<std::string> lists = {
      line("alpha\n", "a") + line("beta", "b b") + line("\\", "back\\slash") + line("lf", "line\nfeed") +
          line(std::string(300000, 'z'), "big"),
      line("alpha\n", "a") + line("tampered", "b b") + line("x", "gone") + line("x", "dir") + "garbage\n" +
          DigestOf(tool, "alpha\n").substr(2) + "  a\n" + upper + " *b b\r\n" + "# comment\n\n",
      line("x", "gone") + line("alpha\n", "a"),
      line("x", "gone"),
      line("tampered", "a") + line("x", "gone"),
      "nothing here\n",
  };
  const std::vector<std::vector<std::string>> option_sets = {
      {}, {"--quiet"}, {"--strict"}, {"--ignore-missing"}, {"--status"}};
  for (std::size_t i = 0; i < lists.size(); ++i) {
    WriteFile(dir / "LIST", lists[i]);
    for (const std::vector<std::string>& options : option_sets) {
      SCOPED_TRACE("list " + std::to_string(i) + " " + Describe(options));
      Command theirs;
      theirs.exe = *witness;
      theirs.argv = {tool, "-c"};
      theirs.argv->insert(theirs.argv->end(), options.begin(), options.end());
      theirs.argv->push_back("LIST");
      theirs.cwd = dir.path();
      std::vector<std::string> args = options;
      args.push_back("LIST");
      const Outcome expected = Execute(theirs);
      const Outcome outcome = RunCheck(args, dir.path());
      EXPECT_EQ(outcome.out, expected.out);
      EXPECT_EQ(Warnings(outcome.err), Warnings(expected.err));
      EXPECT_EQ(outcome.err.find("no properly formatted") != std::string::npos,
                expected.err.find("no properly formatted") != std::string::npos);
      EXPECT_EQ(outcome.exit_code, expected.exit_code) << outcome.err << "---\n" << expected.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Classic, CheckDifferential,
                         ::testing::Values("md5sum", "sha1sum", "sha256sum", "sha384sum", "sha512sum"));

}  // namespace
