// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The executable under failing system calls: the fault shim (tests/shim)
// is preloaded into it and makes chosen reads, writes, opens, listings,
// links and readlinks fail or come up short. Faults the kernel can produce
// on its own (a full device, a reader gone, a directory as input, a memory
// limit) are produced for real.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

// The executable the shim is preloaded into: a preloaded library cannot
// reach into the static product, so the build links a dynamic twin from
// the same objects. Faults the kernel produces run the product itself.
const std::string kShimTarget = NINESUM_SHIM_TARGET;

// `exe`, by default the executable under a neutral name, with `args`, run
// under `faults`.
Command Faulted(const std::string& faults, std::vector<std::string> args, std::string cwd = "",
                const std::string& exe = kShimTarget) {
  Command command = CommandOf(exe, std::move(args));
  command.cwd = std::move(cwd);
  command.clear_env = true;
  command.env = ShimEnvironment(faults);
  return command;
}

// The verifier under `faults`, with `args`.
Command FaultedCheck(const std::string& faults, std::vector<std::string> args, std::string cwd = "") {
  Command command = Faulted(faults, std::move(args), std::move(cwd));
  command.exe = NINESUM_SHIM_CHECK_TARGET;
  command.argv->front() = command.exe;
  return command;
}

// Reproducible bytes that neither begin nor end with white space, so that
// the standard-input digest covers all of them.
std::string Bytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  if (size > 0) bytes.front() = bytes.back() = 'x';
  return bytes;
}

std::string StdinLine(const std::string& tool, const std::string& content) { return DigestOf(tool, content) + "\n"; }

// Interrupted and short reads and writes are the kernel's normal business:
// the output must be exactly what an undisturbed run gives.
struct TransparentFault {
  const char* name;
  const char* faults;
};

constexpr TransparentFault kTransparentFaults[] = {
    {"first read interrupted", "read:fd=0:nth=1:errno=EINTR;read:path=*big.bin:nth=1:errno=EINTR"},
    {"later reads interrupted", "read:fd=0:nth=2:count=5:errno=EINTR;read:path=*big.bin:nth=3:count=4:errno=EINTR"},
    {"last data read interrupted", "read:path=*big.bin:nth=4:errno=EINTR"},
    {"read at end interrupted", "read:fd=0:eof=1:nth=1:errno=EINTR;read:path=*big.bin:eof=1:nth=1:errno=EINTR"},
    {"short reads", "read:fd=0:short=7;read:path=*big.bin:short=1000"},
    {"write interrupted", "write:fd=1:nth=1:count=3:errno=EINTR"},
    {"writes cut short", "write:fd=1:short=3"},
    {"writes of one byte", "write:fd=1:short=1"},
    {"stdin reports EAGAIN", "read:fd=0:nth=1:count=3:errno=EAGAIN"},
};

void PrintTo(const TransparentFault& fault, std::ostream* out) { *out << fault.faults; }

class TransparentFaults : public ::testing::TestWithParam<TransparentFault> {};

TEST_P(TransparentFaults, StdinDigestUnchanged) {
  const std::string input = Bytes(200000, 1);
  Command command = Faulted(GetParam().faults, {"sha256sum"});
  command.in_data = input;
  EXPECT_TRUE(Gave(Execute(command), {StdinLine("sha256sum", input)}));
}

TEST_P(TransparentFaults, FileDigestsUnchanged) {
  TempDir dir;
  const std::string big = Bytes(3 * 8192 + 5, 2), small = "abc\n";
  WriteFile(dir / "big.bin", big);
  WriteFile(dir / "small.txt", small);
  Outcome r = Execute(Faulted(GetParam().faults, {"sha3sum256", "small.txt", "big.bin"}, dir.path()));
  EXPECT_TRUE(Gave(r, {FileLine("sha3sum256", big, "big.bin") + FileLine("sha3sum256", small, "small.txt")}));
}

// The verifier reads its list on standard input and its files in large
// blocks: the same faults leave its verdicts as they are.
TEST_P(TransparentFaults, CheckVerdictsUnchanged) {
  TempDir dir;
  const std::string big = Bytes(3 * 256 * 1024 + 5, 2), small = "abc\n";
  WriteFile(dir / "big.bin", big);
  WriteFile(dir / "small.txt", small);
  Command command = FaultedCheck(GetParam().faults, {}, dir.path());
  command.in_data = DigestOf("sha3sum256", big) + "  big.bin\n" + DigestOf("md5sum", small) + "  small.txt\n";
  Outcome r = Execute(command);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "big.bin: OK\nsmall.txt: OK\n");
}

INSTANTIATE_TEST_SUITE_P(Faults, TransparentFaults, ::testing::ValuesIn(kTransparentFaults), [](const auto& test) {
  std::string name = test.param.name;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

// The digest library reads the host's FIPS setting as it starts and ends
// the process by abort() when that file cannot be opened for want of
// memory: each executable ends instead with one diagnostic and status 1.
TEST(OutOfMemory, DigestLibraryStartUpIsADiagnosticNotAnAbort) {
  TempDir dir;
  WriteFile(dir / "a", "alpha");
  WriteFile(dir / "SUMS", DigestOf("md5sum", "alpha") + "  a\n");
  const std::string faults = "open:path=/proc/sys/crypto/fips_enabled:errno=ENOMEM";
  const std::string reason =
      ": digest library: error reading `/proc/sys/crypto/fips_enabled' in libgcrypt: Cannot allocate memory\n";
  EXPECT_TRUE(Gave(Execute(Faulted(faults, {"sha256sum", "a"}, dir.path())), {"", "sha256sum" + reason, 1}));
  EXPECT_TRUE(Gave(Execute(FaultedCheck(faults, {"SUMS"}, dir.path())), {"", "ninesum-check" + reason, 1}));
}

// A non-blocking standard input whose writer is slow: the run waits for
// the data instead of taking "would block" for the end of the input.
TEST(NonBlockingStdin, WaitsForLateData) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  Command command = CommandOf(NinesumPath(), {"md5sum"});
  command.in = Command::In::kPath;  // a second reader of the same pipe
  command.in_path = "/proc/self/fd/" + std::to_string(fds[0]);
  command.in_nonblocking = true;
  std::thread writer([fd = fds[1]] {
    for (const char* piece : {"late ", "input"}) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      EXPECT_GT(write(fd, piece, std::char_traits<char>::length(piece)), 0);
    }
    close(fd);
  });
  Outcome r = Execute(command);
  writer.join();
  close(fds[0]);
  EXPECT_TRUE(Gave(r, {StdinLine("md5sum", "late input")}));
}

// A read that fails for good: no line for that input (its digest would
// pass for the whole one), one diagnostic, status 1, and the other files
// still get their lines.
TEST(ReadError, MidFileGivesNoLineButOthersStillDigested) {
  TempDir dir;
  const std::string a = Bytes(100, 3), b = Bytes(20000, 4), c = Bytes(9000, 5);
  WriteFile(dir / "a", a);
  WriteFile(dir / "b", b);
  WriteFile(dir / "c", c);
  for (const char* faults :
       {"read:path=b:after=8192:errno=EIO", "read:path=b:after=0:errno=EIO", "read:path=b:after=20000:errno=EIO"}) {
    SCOPED_TRACE(faults);
    EXPECT_TRUE(
        Gave(Execute(Faulted(faults, {"sha1sum", "c", "b", "a"}, dir.path())),
             {FileLine("sha1sum", a, "a") + FileLine("sha1sum", c, "c"), "sha1sum: b: Input/output error\n", 1}));
  }
}

// The verifier: a file that fails partway is one that could not be read,
// never a mismatch, and the others are still verified. A 64-digit line's
// first read races SHA-256 (with a reader thread, at 9 MiB) against
// BLAKE3, both of which fail here.
TEST(ReadError, CheckSaysFailedOpenOrRead) {
  for (const auto& [tool, size] : {std::pair{"sha1sum", 600000}, std::pair{"sha256sum", 9 << 20}}) {
    TempDir dir;
    const std::string a = Bytes(100, 3), b = Bytes(static_cast<std::size_t>(size), 4);
    WriteFile(dir / "a", a);
    WriteFile(dir / "b", b);
    const std::string list = DigestOf(tool, b) + "  b\n" + DigestOf(tool, a) + "  a\n";
    for (const char* faults : {"read:path=b:after=262144:errno=EIO", "read:path=b:after=0:errno=EIO"}) {
      SCOPED_TRACE(std::string(tool) + ", " + faults);
      Command command = FaultedCheck(faults, {}, dir.path());
      command.in_data = list;
      Outcome r = Execute(command);
      EXPECT_EQ(r.out, "b: FAILED open or read\na: OK\n");
      EXPECT_EQ(r.err,
                "ninesum-check: b: Input/output error\nninesum-check: WARNING: 1 listed file could not be read\n");
      EXPECT_EQ(r.exit_code, 1);
    }
  }
}

// A large BLAKE3 file, read in pieces by several threads at once: reads
// cut short or interrupted still give the whole file, and a failed one is
// that file's read error, never a mismatch. The list is named for BLAKE3,
// so that its one read is BLAKE3's alone, and holds the large file last,
// where the idle workers are lent to it.
TEST(ReadError, FileReadInPiecesByThreads) {
  if (!FindProgram("b3sum")) GTEST_SKIP() << "no b3sum";
  TempDir dir;
  WriteFile(dir / "big", Bytes((24 << 20) + 5, 9));
  WriteFile(dir / "a", Bytes(100, 3));
  ASSERT_EQ(RunShell("b3sum a big > LIST.b3", dir.path()).exit_code, 0);
  const struct {
    const char* faults;
    Expected expected;
  } cases[] = {
      {"read:path=*big:short=4097", {"a: OK\nbig: OK\n"}},
      {"read:path=*big:errno=EINTR:nth=3:count=40", {"a: OK\nbig: OK\n"}},
      {"read:path=*big:errno=EIO:nth=30",
       {"a: OK\nbig: FAILED open or read\n",
        "ninesum-check: big: Input/output error\nninesum-check: WARNING: 1 listed file could not be read\n", 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faults);
    EXPECT_TRUE(Gave(Execute(FaultedCheck(c.faults, {"LIST.b3"}, dir.path())), c.expected));
  }
}

// What is neither a regular file nor a block device is refused on a look,
// never opened: some devices act on open. The shim makes any open of them
// fail, so an open would show in the reason.
TEST(ReadError, CheckRefusesDevicesBeforeOpeningThem) {
  TempDir dir;
  WriteFile(dir / "a", "a");
  const std::string list = DigestOf("md5sum", "") + "  /dev/null\n" + DigestOf("md5sum", "a") + "  a\n";
  Command command = FaultedCheck("open:path=/dev/null:errno=EIO", {}, dir.path());
  command.in_data = list;
  EXPECT_TRUE(Gave(Execute(command), {"/dev/null: FAILED open or read\na: OK\n",
                                      "ninesum-check: /dev/null: Not a regular file\n"
                                      "ninesum-check: WARNING: 1 listed file could not be read\n",
                                      1}));
}

// A file whose likeliest algorithm does not match is read again for the
// others, through the descriptor of its first read: what happens to its
// name in between (deleted, or another file renamed over it) changes
// nothing, in the lanes or out of them. The list is named for SHA-256, so
// that the lanes take its files, and run on two cores, so that they take
// them on any machine; the last line holds the SHA3-256 of the file that
// replaces `v`, which only a read by the name would see.
TEST(ReadError, SecondReadSeesTheFileOfTheFirst) {
  TempDir dir;
  std::string list;
  for (int i = 0; i < 40; ++i) {
    const std::string name = std::to_string(i), bytes = Bytes(4096, static_cast<unsigned>(100 + i));
    WriteFile(dir / name, bytes);
    list += FileLine("sha256sum", bytes, name);
  }
  WriteFile(dir / "v", Bytes(4096, 1));
  WriteFile(dir / "new", Bytes(4096, 2));
  list += FileLine("sha3sum256", Bytes(4096, 2), "v");
  WriteFile(dir / "SHA256SUMS", list);
  for (const char* lanes : {"NINESUM_LANES=avx512", "NINESUM_LANES=off"}) {
    for (const char* faults : {"read:path=v:eof=1:nth=1:unlink=1", "read:path=v:eof=1:nth=1:rename=new"}) {
      SCOPED_TRACE(std::string(lanes) + " " + faults);
      WriteFile(dir / "v", Bytes(4096, 1));
      WriteFile(dir / "new", Bytes(4096, 2));
      Command command = FaultedCheck(faults, {"--ignore-missing", "--quiet", "SHA256SUMS"}, dir.path());
      command.env.insert(command.env.begin(), lanes);
      command.cores = FirstCores(2);
      EXPECT_TRUE(
          Gave(Execute(command), {"v: FAILED\n", "ninesum-check: WARNING: 1 computed checksum did NOT match\n", 1}));
    }
  }
}

// A large file is digested from a mapping of it. Cut short by someone
// else while it is mapped, it is a file that could not be read (the
// SIGBUS of touching the lost pages never ends the run), whichever read
// of its candidates the cut strikes; grown, it is judged by all its bytes,
// as a reader reads to the end; and where no mapping can be had it is
// simply read. The file after it is verified either way, on all cores
// and on one, where the pages are mapped in ahead of the digest rather
// than faulted in. The rules pass over one-page mappings: on a disk that
// calls itself rotational, a look at whether the file is in the page
// cache maps its first page too.
TEST(ReadError, FileCutWhileMappedIsAReadError) {
  constexpr std::size_t kSize = 3u << 20;
  const std::string b = Bytes(kSize, 7), a = Bytes(100, 3), grown = b + std::string(5000, '\0');
  const std::string cut =
      "ninesum-check: b: File shrank while it was read\n"
      "ninesum-check: WARNING: 1 listed file could not be read\n";
  // The SHA3-256 line is untagged: SHA-256 is tried on the first read and
  // SHA3-256 on the second, which nth=2 cuts.
  const std::string sha256 = FileLine("sha256sum", b, "b"), sha3 = FileLine("sha3sum256", b, "b");
  struct Case {
    const char* faults;
    std::string list;
    const char* out;
    std::string err;
  };
  const Case cases[] = {
      {"mmap:path=b:longer=4096:truncate=0", sha256, "b: FAILED open or read\na: OK\n", cut},
      {"mmap:path=b:longer=4096:truncate=1048676", sha256, "b: FAILED open or read\na: OK\n", cut},
      {"mmap:path=b:longer=4096:truncate=3140728", sha256, "b: FAILED open or read\na: OK\n", cut},
      {"mmap:path=b:longer=4096:nth=2:truncate=4096", sha3, "b: FAILED open or read\na: OK\n", cut},
      {"mmap:path=b:longer=4096:truncate=3150728", FileLine("sha256sum", grown, "b"), "b: OK\na: OK\n", ""},
      {"mmap:path=b:longer=4096:errno=ENOMEM", sha3, "b: OK\na: OK\n", ""},
  };
  for (const bool one_core : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.faults) + (one_core ? ", one core" : ""));
      TempDir dir;
      WriteFile(dir / "b", b);
      WriteFile(dir / "a", a);
      Command command = FaultedCheck(c.faults, {}, dir.path());
      command.in_data = c.list + FileLine("sha256sum", a, "a");
      if (one_core) command.cores = FirstCores(1);
      EXPECT_TRUE(Gave(Execute(command), {c.out, c.err, c.err.empty() ? 0 : 1}));
    }
  }
}

// A file of more than two mapping windows (64 MiB each): a later window
// that cannot be mapped is read from where the mapping stopped, and a cut
// that strikes a later window is a read error as one in the first is.
TEST(ReadError, ALaterWindowUnmappedIsReadAndCutIsAReadError) {
  TempDir dir;
  std::string b((129u << 20) + 5000, '\0');
  const std::string head = Bytes(70000, 8), tail = Bytes(70000, 9);
  b.replace(0, head.size(), head);
  b.replace(b.size() - tail.size(), tail.size(), tail);
  WriteFile(dir / "a", "a");
  const std::string list = FileLine("sha256sum", b, "b") + FileLine("sha256sum", "a", "a");
  struct Case {
    const char* faults;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"mmap:path=b:longer=4096:nth=2:errno=ENOMEM", "b: OK\na: OK\n", ""},
      {"mmap:path=b:longer=4096:nth=2:truncate=70000000", "b: FAILED open or read\na: OK\n",
       "ninesum-check: b: File shrank while it was read\nninesum-check: WARNING: 1 listed file could not be read\n"},
  };
  // Named for SHA-256, whose large file is then mapped rather than raced
  // against BLAKE3 with a reader thread.
  WriteFile(dir / "SHA256SUMS", list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    WriteFile(dir / "b", b);
    Command command = FaultedCheck(c.faults, {"SHA256SUMS"}, dir.path());
    EXPECT_TRUE(Gave(Execute(command), {c.out, c.err, *c.err == '\0' ? 0 : 1}));
  }
}

TEST(ReadError, StdinGivesNoLine) {
  for (const char* faults : {"read:fd=0:nth=1:errno=EIO", "read:fd=0:after=70000:errno=EIO"}) {
    SCOPED_TRACE(faults);
    Command command = Faulted(faults, {"sha512sum"});
    command.in_data = Bytes(100000, 6);
    EXPECT_TRUE(Gave(Execute(command), {"", "sha512sum: standard input: Input/output error\n", 1}));
  }
}

TEST(ReadError, StdinDirectoryIsReported) {
  TempDir dir;
  Command command = CommandOf(NinesumPath(), {"sha384sum"});
  command.in = Command::In::kPath;
  command.in_path = dir.path();
  EXPECT_TRUE(Gave(Execute(command), {"", "sha384sum: standard input: Is a directory\n", 1}));
}

// A name that would break the diagnostic's line, or show as something it
// is not, is quoted; any other name stands as it is.
TEST(ReadError, NameQuotedOnlyWhereItWouldMislead) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"line\nfeed.bad", "\"line\\nfeed.bad\""},
      {"tab\tand\rreturn.bad", "\"tab\\tand\\rreturn.bad\""},
      {"esc\x1b[31m.bad", "\"esc\\x1b[31m.bad\""},
      {"latin1 \xe9.bad", "\"latin1 \\xe9.bad\""},
      {"\"quoted\".bad", "\"\\\"quoted\\\".bad\""},
      {"plain name.bad", "plain name.bad"},
      {"back\\slash \"mid\" ü.bad", "back\\slash \"mid\" ü.bad"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    WriteFile(dir / c.name, "x");
    EXPECT_TRUE(Gave(Execute(Faulted("read:path=*.bad:errno=EIO", {"md5sum", Escaped(c.name)}, dir.path())),
                     {"", "md5sum: " + c.shown + ": Input/output error\n", 1}));
  }
}

// A path that cannot be opened is passed over without a word.
TEST(OpenError, PathPassedOverSilently) {
  TempDir dir;
  WriteFile(dir / "a.txt", "a");
  WriteFile(dir / "b.txt", "b");
  for (const char* faults : {"open:path=*b.txt:errno=EIO", "open:path=*b.txt:errno=EACCES"}) {
    SCOPED_TRACE(faults);
    EXPECT_TRUE(
        Gave(Execute(Faulted(faults, {"md5sum", "a.txt", "b.txt"}, dir.path())), {FileLine("md5sum", "a", "a.txt")}));
  }
}

// Standard output that cannot be written: every file is still read and
// every later line still tried, then one diagnostic and status 1. A write
// that makes no progress at all counts as a full device rather than being
// retried for ever.
TEST(WriteError, OneDiagnosticAtTheEnd) {
  TempDir dir;
  WriteFile(dir / "a", "1");
  WriteFile(dir / "b", "2");
  WriteFile(dir / "c", "3");
  struct Case {
    std::string faults;
    std::string device;  // standard output opened on it, else captured
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int exit_code = 1;
  };
  const std::string full = "No space left on device\n";
  const Case cases[] = {
      {"write:fd=1:nth=1:errno=ENOSPC",
       "",
       {"sha256sum", "a", "b", "c"},
       FileLine("sha256sum", "2", "b") + FileLine("sha256sum", "3", "c"),
       "sha256sum: write error: " + full},
      {"write:fd=1:errno=ENOSPC", "", {"sha256sum", "a", "b"}, "", "sha256sum: write error: " + full},
      {"write:fd=1:errno=EIO", "", {"sha1sum"}, "", "sha1sum: write error: Input/output error\n"},
      // /dev/full, no fault: the device itself refuses every byte.
      {"", "/dev/full", {"sha256sum", "a", "b"}, "", "sha256sum: write error: " + full},
      {"", "/dev/full", {"sha3sum512"}, "", "sha3sum512: write error: " + full},
      {"", "/dev/full", {"-author"}, "", "ninesum: write error: " + full},
      // Writes that return 0: on standard output, and on standard error,
      // where the help text goes unwritten.
      {"write:fd=1:short=0", "", {"sha256sum", "a", "b"}, "", "sha256sum: write error: " + full},
      {"write:fd=1:short=0", "", {"sha1sum"}, "", "sha1sum: write error: " + full},
      {"write:fd=2:short=0", "", {"-x"}, "", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults + c.device + " " + Describe(c.args));
    Command command = Faulted(c.faults, c.args, dir.path());
    command.in_data = "x";
    command.timeout_seconds = 10;
    if (!c.device.empty()) {
      command.out = Command::Out::kPath;
      command.out_path = c.device;
    }
    EXPECT_TRUE(Gave(Execute(command), {c.out, c.err, c.exit_code}));
  }
}

// The write error is reported at the very end, after the last file: the
// read failure of the last file comes first.
TEST(WriteError, ReportedAfterEveryFileWasRead) {
  TempDir dir;
  WriteFile(dir / "a", "1");
  WriteFile(dir / "z", Bytes(5000, 7));
  Command command = Faulted("read:path=z:after=10:errno=EIO", {"md5sum", "a", "z"}, dir.path());
  command.out = Command::Out::kPath;
  command.out_path = "/dev/full";
  EXPECT_TRUE(
      Gave(Execute(command), {"", "md5sum: z: Input/output error\nmd5sum: write error: No space left on device\n", 1}));
}

// A reader that has gone ends the run by SIGPIPE, whether or not the
// parent left the signal ignored: on standard output, and on standard
// error for the help text.
TEST(BrokenPipe, KilledBySigpipe) {
  TempDir dir;
  WriteFile(dir / "a", "1");
  struct Case {
    std::vector<std::string> args;
    bool on_stderr;
  };
  const Case cases[] = {
      {{"md5sum"}, false},
      {{"md5sum", "a"}, false},
      {{"-h"}, true},
      {{"-x"}, true},
  };
  for (bool ignored : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ignored ? "ignored, " : "default, ") + Describe(c.args));
      Command command = CommandOf(NinesumPath(), c.args);
      command.cwd = dir.path();
      command.in_data = "abc";
      (c.on_stderr ? command.err : command.out) = Command::Out::kBrokenPipe;
      command.ignore_sigpipe = ignored;
      Outcome r = Execute(command);
      EXPECT_EQ(r.signal, SIGPIPE);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "");
    }
  }
}

// A file list that outgrows the memory: one diagnostic under the tool's
// name, status 1. Links back to their own directory make 40 x 40 x 41
// distinct paths of some 750 bytes, about 50 MB, from a few dozen entries.
TEST(OutOfMemory, HugeFileListNamesTheTool) {
  if (kAddressSanitizer) GTEST_SKIP() << "address space limits do not work under AddressSanitizer";
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0755), 0);
  for (int i = 0; i < 40; ++i) {
    const std::string name = "d/" + std::to_string(100 + i) + std::string(240, 'x');
    ASSERT_EQ(symlink(".", (dir / name).c_str()), 0);
  }
  Command command;
  command.exe = "/bin/sh";
  command.argv = {"sh", "-c", "ulimit -v 32768 && exec \"$0\" \"$@\"", NinesumPath(), "md5sum", "d/*/*/*"};
  command.cwd = dir.path();
  EXPECT_TRUE(Gave(Execute(command), {"", "md5sum: Cannot allocate memory\n", 1}));
}

// Descriptors 0, 1 and 2 closed by the parent are opened on /dev/null for
// reading and writing: standard input reads as empty, output vanishes
// without an error, and no file opened later takes their place.
TEST(ClosedDescriptors, OpenedOnDevNull) {
  TempDir dir;
  WriteFile(dir / "a", "a");
  ASSERT_EQ(mkdir((dir / "bin").c_str(), 0755), 0);
  using Out = Command::Out;
  struct Case {
    bool in_closed;
    Out out;
    Out err;
    std::vector<std::string> args;
    std::string expected_out;
  };
  const Case cases[] = {
      {true, Out::kCapture, Out::kCapture, {"md5sum"}, StdinLine("md5sum", "")},
      {true, Out::kCapture, Out::kCapture, {"sha256sum"}, StdinLine("sha256sum", "")},
      {false, Out::kClosed, Out::kClosed, {"md5sum", "a"}, ""},
      {false, Out::kClosed, Out::kClosed, {"md5sum"}, ""},
      {true, Out::kClosed, Out::kClosed, {"md5sum", "a"}, ""},
      {true, Out::kClosed, Out::kClosed, {"-author"}, ""},
      {false, Out::kClosed, Out::kClosed, {"-install", "bin"}, ""},
      {false, Out::kClosed, Out::kCapture, {"md5sum", "a", "a"}, ""},
      {false, Out::kCapture, Out::kClosed, {"md5sum", "a"}, FileLine("md5sum", "a", "a")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.in_closed ? "0 " : "") + (c.out == Out::kClosed ? "1 " : "") +
                 (c.err == Out::kClosed ? "2 " : "") + "closed: " + Describe(c.args));
    Command command = CommandOf(NinesumPath(), c.args);
    command.cwd = dir.path();
    command.in_data = "abc";
    if (c.in_closed) command.in = Command::In::kClosed;
    command.out = c.out;
    command.err = c.err;
    EXPECT_TRUE(Gave(Execute(command), {c.expected_out}));
    EXPECT_EQ(ReadFile(dir / "a"), "a");
  }
}

// The verifier with standard input closed by its parent: a line naming
// "-" has no file to read, not an empty one, and a list read from there
// is no list; both fail, as coreutils' -c does, never verify /dev/null.
TEST(ClosedDescriptors, CheckStandardInputClosedIsNoInput) {
  TempDir dir;
  WriteFile(dir / "a", "a");
  WriteFile(dir / "SUMS", DigestOf("md5sum", "") + "  -\n" + DigestOf("md5sum", "a") + "  a\n");
  Command line = CommandOf(CheckPath(), {"SUMS"});
  line.cwd = dir.path();
  line.in = Command::In::kClosed;
  EXPECT_TRUE(Gave(Execute(line), {"-: FAILED open or read\na: OK\n",
                                   "ninesum-check: -: Bad file descriptor\n"
                                   "ninesum-check: WARNING: 1 listed file could not be read\n",
                                   1}));
  Command list = CommandOf(CheckPath(), {"-"});
  list.in = Command::In::kClosed;
  EXPECT_TRUE(Gave(Execute(list), {"", "ninesum-check: standard input: Bad file descriptor\n", 1}));
}

// Only the standard-input digest reads standard input. Every other mode
// must leave it alone: a read of it would fail (the fault) or wait for
// ever (a pipe whose writer stays open and silent).
TEST(StdinUnread, OtherModesNeverReadIt) {
  TempDir dir;
  WriteFile(dir / "a", "a");
  const std::string exe = RealPath(PlaceExecutable(dir / "tools"));
  const std::string root = RealPath(dir.path());
  struct Case {
    std::vector<std::string> args;  // "{bin}" stands for a fresh directory
    std::string out;                // "{bin}": the install report for it
    std::string err;
  };
  const Case cases[] = {
      {{"md5sum", "a"}, FileLine("md5sum", "a", "a"), ""},
      {{"md5sum", "missing"}, "", ""},
      {{}, "", ""},
      {{"nosuchtool"}, "", ""},
      {{"-author", "md5sum"}, AuthorBlock(), ""},
      {{"-install", "{bin}", "md5sum"}, "{bin}", ""},
      {{"-h", "md5sum"}, "", ExpectedHelp(exe)},
  };
  int fresh = 0;
  for (bool held_open : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(held_open ? "silent pipe: " : "failing read: ") + Describe(c.args));
      const std::string bin = root + "/bin" + std::to_string(fresh++);
      ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
      std::vector<std::string> args = c.args;
      for (std::string& arg : args) {
        if (arg == "{bin}") arg = bin;
      }
      Command command = Faulted(held_open ? "" : "read:fd=0:errno=EIO", args, dir.path(), exe);
      command.timeout_seconds = 10;
      int fds[2];
      ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
      if (held_open) {
        command.in = Command::In::kPath;  // the writer, fds[1], stays open
        command.in_path = "/proc/self/fd/" + std::to_string(fds[0]);
      }
      Outcome r = Execute(command);
      close(fds[0]);
      close(fds[1]);
      EXPECT_TRUE(Gave(r, {c.out == "{bin}" ? InstallReport(bin, exe) : c.out, c.err}));
    }
  }
}

// An interrupted link creation is repeated: every link is still made.
TEST(Install, InterruptedLinkIsRepeated) {
  TempDir dir;
  // Beside the links, so that they never cross a file system.
  const std::string exe = RealPath(PlaceExecutable(dir / "tools", kShimTarget));
  const std::string bin = RealPath(dir.path()) + "/bin";
  for (const char* faults : {"linkat:nth=1:count=3:errno=EINTR", "linkat:path=*/sha384sum:nth=1:errno=EINTR"}) {
    SCOPED_TRACE(faults);
    ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
    EXPECT_TRUE(Gave(Execute(Faulted(faults, {"-install", bin}, "", exe)), {InstallReport(bin, exe)}));
    struct stat st;
    EXPECT_EQ(stat((bin + "/sha384sum").c_str(), &st), 0);
    for (const std::string& tool : AllTools()) {
      unlink((bin + "/" + tool).c_str());
    }
    rmdir(bin.c_str());
  }
}

// With /proc/self/exe unreadable the invocation name is empty: a link
// named md5sum acts as a neutral name, and the installer does nothing.
TEST(UnreadableExecutablePath, FirstOperandDecides) {
  TempDir dir;
  const std::string md5sum = PlaceExecutable(dir / "md5sum", kShimTarget);
  const std::string faults = "readlink:path=/proc/self/exe:errno=EACCES";
  struct Case {
    std::string faults;
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"", {"sha1sum"}, ""},  // control: the name decides, sha1sum is a missing file
      {"", {}, StdinLine("md5sum", "abc")},
      {faults, {"sha1sum"}, StdinLine("sha1sum", "abc")},
      {faults, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults + " " + std::to_string(c.args.size()));
    Command command = Faulted(c.faults, c.args, dir.path(), md5sum);
    command.in_data = "abc";
    EXPECT_TRUE(Gave(Execute(command), {c.out}));
  }
}

TEST(UnreadableExecutablePath, InstallerSilent) {
  TempDir dir;
  const std::string exe = RealPath(PlaceExecutable(dir / "tools", kShimTarget));
  const std::string bin = RealPath(dir.path()) + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  Command command = Faulted("readlink:path=/proc/self/exe:errno=EACCES", {"-install", bin}, "", exe);
  EXPECT_TRUE(Gave(Execute(command), {""}));
  EXPECT_EQ(ListDirectory(bin).size(), 2u);  // "." and ".." alone

  // Control: the same run with the link readable installs all nine.
  command.env = ShimEnvironment("");
  EXPECT_TRUE(Gave(Execute(command), {InstallReport(bin, exe)}));
}

// A listing that fails partway still gives the names read before it.
TEST(ListingError, NamesBeforeTheFailureAreUsed) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0755), 0);
  for (const char* name : {"f1", "f2", "f3", "f4", "f5", "f6"}) WriteFile(dir / "d" + "/" + name, name);
  const std::vector<std::string> order = ListDirectory(dir / "d");
  ASSERT_EQ(order.size(), 8u);
  // Fail the 4th entry, and where the end of the listing would be.
  for (std::size_t failing : {std::size_t{4}, order.size() + 1}) {
    SCOPED_TRACE(failing);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i + 1 < failing; ++i) {
      if (order[i] != "." && order[i] != "..") expected.push_back(order[i]);
    }
    std::sort(expected.begin(), expected.end());
    std::string lines;
    for (const std::string& name : expected) lines += FileLine("md5sum", name, "d/" + name);
    const std::string faults = "readdir:path=*d:nth=" + std::to_string(failing) + ":errno=EIO";
    EXPECT_TRUE(Gave(Execute(Faulted(faults, {"md5sum", "d/*"}, dir.path())), {lines}));
  }
}

// Every file and directory opened is closed again, on the error paths too:
// at exit only the three standard descriptors remain.
TEST(Descriptors, OnlyStandardOnesLeftAtExit) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "d").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "e").c_str(), 0755), 0);
  for (const char* name : {"a", "b", "bad", "d/x", "d/y", "e/z"}) WriteFile(dir / name, Bytes(10000, 8));
  const std::string report = dir / "fds";
  struct Case {
    const char* faults;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"read:path=*bad:after=5:errno=EIO;readdir:path=*e:nth=2:errno=EIO",
       {"sha256sum", "a", "b", "bad", "d", "e", "missing", "d/*", "e/*", "*/?"}},
      {"", {"sha256sum"}},
      {"read:fd=0:nth=2:errno=EIO", {"sha256sum"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faults);
    Command command = Faulted(c.faults, c.args, dir.path());
    command.env.push_back("NINESUM_FAULTS_FDS=" + report);
    command.in_data = Bytes(100000, 9);
    unlink(report.c_str());
    Outcome r = Execute(command);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(ReadFile(report), "0\n1\n2\n");
  }
}

}  // namespace
