// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The verifier's progress line on a real pseudo-terminal, as a person sees
// it: what stays on the screen is worked out from every byte written, by a
// small model of a terminal that wraps at its width. A line as wide as the
// terminal wraps, and each redraw then leaves a line behind; a line not
// erased when the run is interrupted stays under the shell's prompt.
//
// The file is read slowly through the fault-injection shim (a delay on each
// read), so that the run lasts the few seconds a progress line needs.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using namespace std::chrono_literals;

// A child on a pseudo-terminal of its own: its standard input, output and
// error, and its controlling terminal, so that a resize reaches it as
// SIGWINCH; on the given cores only, where `cores` is set.
class TerminalRun {
 public:
  TerminalRun(const std::vector<std::string>& args, const std::string& cwd, const std::vector<std::string>& env,
              unsigned short columns, std::optional<cpu_set_t> cores = std::nullopt) {
    std::vector<std::string> argv_strings = args, env_strings = env;
    std::vector<char*> argv, envp;
    for (std::string& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    winsize size = {24, columns, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      if (chdir(cwd.c_str()) != 0) _exit(126);
      if (cores && sched_setaffinity(0, sizeof *cores, &*cores) != 0) _exit(123);
      close_range(3, ~0U, 0);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    EXPECT_GT(pid_, 0) << "forkpty";
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;
  ~TerminalRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads what the child writes until `seen` holds for all of it so far,
  // or the child closes the terminal, or `limit` passes.
  bool ReadUntil(const std::function<bool(const std::string&)>& seen, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!seen(output_)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left <= 0ms || closed_) return false;
      pollfd p = {master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      // EIO: every descriptor of the terminal's other side is closed.
      if (n <= 0) {
        closed_ = n == 0 || errno != EINTR;
        continue;
      }
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  void Resize(unsigned short columns) {
    winsize size = {24, columns, 0, 0};
    EXPECT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  }

  void Signal(int signal_number) { EXPECT_EQ(kill(pid_, signal_number), 0); }

  // Keys typed on the terminal: Ctrl-C is "\x03", which the terminal turns
  // into SIGINT for the child and echoes as "^C".
  void Type(const std::string& keys) {
    EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads to the end and reaps the child: its wait status.
  int Finish() {
    EXPECT_TRUE(ReadUntil([](const std::string&) { return false; }, 60s) || closed_) << "the run did not end";
    int status = 0;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    return status;
  }

  const std::string& output() const { return output_; }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool closed_ = false;
  std::string output_;
};

// The rows a terminal `columns` wide shows after `output`, without their
// trailing blanks and without the empty rows at the end. It knows what the
// verifier writes: characters (a UTF-8 sequence takes one column), carriage
// return, line feed and "erase to the end of the row"; a character in the
// last column leaves the cursor there until the next one wraps, as xterm
// does.
std::vector<std::string> ScreenRows(const std::string& output, std::size_t columns) {
  std::vector<std::vector<std::string>> rows(1);
  std::size_t row = 0, column = 0;
  bool wrap_next = false;
  auto cell = [&](std::size_t r, std::size_t c) -> std::string& {
    if (rows.size() <= r) rows.resize(r + 1);
    if (rows[r].size() <= c) rows[r].resize(c + 1, " ");
    return rows[r][c];
  };
  for (std::size_t at = 0; at < output.size(); ++at) {
    const char c = output[at];
    if (output.compare(at, 3, "\033[K") == 0) {
      if (row < rows.size() && rows[row].size() > column) rows[row].resize(column);
      at += 2;
    } else if (c == '\r') {
      column = 0;
      wrap_next = false;
    } else if (c == '\n') {
      ++row;
      wrap_next = false;
    } else if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && column + wrap_next > 0) {
      cell(row, wrap_next ? column : column - 1).push_back(c);  // the rest of a UTF-8 sequence
    } else {
      if (wrap_next) {
        ++row;
        column = 0;
        wrap_next = false;
      }
      cell(row, column) = std::string(1, c);
      if (column + 1 == columns) {
        wrap_next = true;
      } else {
        ++column;
      }
    }
  }
  std::vector<std::string> shown;
  for (const std::vector<std::string>& cells : rows) {
    std::string text;
    for (const std::string& one : cells) text += one;
    shown.push_back(text.substr(0, text.find_last_not_of(' ') + 1));
  }
  while (!shown.empty() && shown.back().empty()) shown.pop_back();
  return shown;
}

// Each progress line drawn: what follows an "erase the row" up to the
// next one, or to the end. A result line follows an erasure too, but ends
// in a line feed (which the terminal's side turns into CR LF).
std::vector<std::string> DrawnLines(const std::string& output) {
  constexpr std::string_view kErase = "\r\033[K";
  std::vector<std::string> lines;
  for (std::size_t at = output.find(kErase); at != std::string::npos;) {
    const std::size_t from = at + kErase.size();
    at = output.find(kErase, from);
    const std::string line = output.substr(from, (at == std::string::npos ? output.size() : at) - from);
    if (!line.empty() && line.find('\n') == std::string::npos) lines.push_back(line);
  }
  return lines;
}

// The percentages the drawn lines show.
std::set<std::string> Percentages(const std::vector<std::string>& lines) {
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    const std::size_t percent = line.find('%');
    if (percent == std::string::npos) continue;
    const std::size_t from = line.find_last_of(' ', percent);
    seen.insert(line.substr(from == std::string::npos ? 0 : from + 1, percent + 1 - (from + 1)));
  }
  return seen;
}

// A 48 MiB file under a path longer than a narrow terminal, read at 12 ms
// a block: a few seconds.
class SlowFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkdir((dir_ / "a-rather-long-directory-name").c_str(), 0755), 0);
    WriteFile(dir_ / kPath, "");
    ASSERT_EQ(truncate((dir_ / kPath).c_str(), kSize), 0);
    WriteFile(dir_ / "SHA256SUMS", DigestOf("sha256sum", std::string(kSize, '\0')) + "  " + kPath + "\n");
  }

  // The file is slow to read: every read of it waits. Mapping it is
  // refused (kUnmapped), so that its bytes come through those reads.
  TerminalRun Start(unsigned short columns) {
    return TerminalRun({NINESUM_SHIM_CHECK_TARGET, "SHA256SUMS"}, dir_.path(),
                       ShimEnvironment(std::string("read:path=*backup.iso:delay=12;") + kUnmapped), columns);
  }

  static constexpr const char* kUnmapped = "mmap:path=*backup.iso:longer=4096:errno=ENOMEM";
  static constexpr const char* kPath = "a-rather-long-directory-name/and-a-long-file-name-of-a-backup.iso";
  static constexpr std::size_t kSize = 48 << 20;
  TempDir dir_;
};

bool HasProgress(const std::string& output) { return output.find('%') != std::string::npos; }

TEST_F(SlowFile, AtFortyColumnsNoLineIsLeftBehindAndThePercentageMoves) {
  TerminalRun run = Start(40);
  const int status = run.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output();
  const std::vector<std::string> lines = DrawnLines(run.output());
  // Off the last column, and room for an echoed "^C".
  for (const std::string& line : lines) EXPECT_LE(line.size(), 37u) << line;
  EXPECT_GE(Percentages(lines).size(), 2u) << run.output();
  // The result line and nothing else: no copy of the progress line.
  EXPECT_EQ(ScreenRows(run.output(), 40), ScreenRows(std::string(kPath) + ": OK\r\n", 40)) << run.output();
}

TEST_F(SlowFile, AResizedTerminalGetsLinesOfItsNewWidth) {
  TerminalRun run = Start(120);
  ASSERT_TRUE(run.ReadUntil(HasProgress, 30s)) << run.output();
  const std::size_t before = DrawnLines(run.output()).size();
  // At 120 columns the whole name fits.
  EXPECT_NE(DrawnLines(run.output()).back().find(kPath), std::string::npos) << run.output();
  run.Resize(40);
  const int status = run.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output();
  const std::vector<std::string> lines = DrawnLines(run.output());
  // One line may have been on its way as the window changed.
  ASSERT_GT(lines.size(), before + 2) << run.output();
  for (std::size_t i = before + 1; i < lines.size(); ++i) EXPECT_LE(lines[i].size(), 37u) << lines[i];
}

// A file read a second time, its likeliest algorithm not matching, says
// so, and its percentage moves again.
TEST_F(SlowFile, ASecondReadSaysWhy) {
  WriteFile(dir_ / "SUMS", FileLine("sha3sum256", std::string(kSize, '\0'), kPath));
  TerminalRun run({NINESUM_SHIM_CHECK_TARGET, "SUMS"}, dir_.path(),
                  ShimEnvironment(std::string("read:path=*backup.iso:delay=6;") + kUnmapped), 80);
  const int status = run.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output();
  std::vector<std::string> again;
  for (const std::string& line : DrawnLines(run.output())) {
    if (line.find("read again: not SHA-256") != std::string::npos) again.push_back(line);
  }
  EXPECT_GE(Percentages(again).size(), 2u) << run.output();
}

// Files read in the lanes count their bytes too: the head's percentage
// moves while it is in them. On two cores, so that the files after the
// first few go into lanes whatever the machine: with a worker per file,
// as on many cores, none would.
TEST(LanesProgress, ThePercentageMovesInTheLanes) {
  TempDir dir;
  std::string list;
  for (int i = 0; i < 24; ++i) {
    const std::string name = std::to_string(i) + ".img", bytes(2 << 20, static_cast<char>(i));
    WriteFile(dir / name, bytes);
    list += FileLine("sha256sum", bytes, name);
  }
  WriteFile(dir / "SHA256SUMS", list);
  std::vector<std::string> env = ShimEnvironment("read:path=*.img:delay=3");
  env.push_back("NINESUM_LANES=avx512");
  TerminalRun run({NINESUM_SHIM_CHECK_TARGET, "SHA256SUMS"}, dir.path(), env, 80, FirstCores(2));
  const int status = run.Finish();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run.output();
  EXPECT_GE(Percentages(DrawnLines(run.output())).size(), 2u) << run.output();
}

// Ctrl-C on the terminal, whose echoed "^C" lands after the line, and
// SIGTERM from elsewhere.
TEST_F(SlowFile, InterruptedOrTerminatedTheLineIsErased) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    TerminalRun run = Start(40);
    ASSERT_TRUE(run.ReadUntil(HasProgress, 30s)) << run.output();
    if (signal_number == SIGINT) {
      run.Type("\x03");
    } else {
      run.Signal(signal_number);
    }
    const int status = run.Finish();
    // Ended by the signal itself, as a shell expects of an interrupted
    // command, and nothing left on the screen.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << strsignal(signal_number);
    EXPECT_EQ(ScreenRows(run.output(), 40), std::vector<std::string>{}) << strsignal(signal_number) << run.output();
  }
}

}  // namespace
