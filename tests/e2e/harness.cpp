// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "base/tools.h"
#include "digest/digest.h"

// Runs programs as child processes with chosen descriptors, environment, limits and user, and
// reports what they wrote and how they ended. Execute is the centre: it prepares everything that
// needs memory before fork, StartChild rearranges the child and execs, and threads feed input and
// drain full pipes while Execute waits. Output is collected only after the child is reaped. The
// Run helpers lead into Execute, and Gave compares its Outcome with an expectation. The remaining
// helpers build temporary files, expected text and the choice of independent checksum programs.
// Failed setup in the test process throws through Check, while the child reports its own as exit
// codes 123 to 127.
extern char** environ;

namespace {

// The test process must survive writing to a child that stopped reading.
const bool kSigpipeIgnored = [] {
  signal(SIGPIPE, SIG_IGN);
  return true;
}();

// Reads errno, so the condition must come straight from the system call, with nothing in between
// that could change it.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Reads by explicit offset because a captured memory file shares its file position with the child,
// whose writes have moved it to the end. The descriptor must therefore be seekable. An error other
// than EINTR ends the read like end of file, keeping what was read so far.
std::string ReadAllFrom(int fd) {
  std::string data;
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return data;
    data.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
}

// The test's own environment is not inherited as a whole: PATH and locale are fixed, and only the
// names tested below pass through. With clear_env the child gets command.env and nothing else.
// Entries of command.env are appended and do not replace earlier ones of the same name.
std::vector<std::string> ChildEnvironment(const Command& command) {
  std::vector<std::string> env;
  if (!command.clear_env) {
    env.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
    env.push_back("LC_ALL=C");
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry = *e;
      // NINESUM_LANES: the suite runs again with the verifier's lanes off.
      if (entry.starts_with("ASAN_OPTIONS=") || entry.starts_with("UBSAN_OPTIONS=") ||
          entry.starts_with("LSAN_OPTIONS=") || entry.starts_with("NINESUM_LANES=")) {
        env.emplace_back(entry);
      }
    }
  }
  env.insert(env.end(), command.env.begin(), command.env.end());
  return env;
}

// The pointers borrow the strings' buffers, so the strings must stay alive and unchanged until
// execve. The closing null is the end mark execve needs: two strings give three pointers.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs in the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void StartChild(const Command& command, int in_fd, int out_fd, int err_fd, char* const* argv,
                             char* const* envp) {
  auto place = [](int from, int to) {
    // dup2 onto the same number does nothing and would leave close-on-exec set, so exec would
    // close the descriptor; here the flag is cleared instead. A real dup2 copy starts without that
    // flag. A negative source means the child starts with that descriptor closed.
    if (from == to) {
      fcntl(to, F_SETFD, 0);
    } else if (from >= 0) {
      dup2(from, to);
    } else {
      close(to);
    }
  };
  place(in_fd, 0);
  place(out_fd, 1);
  place(err_fd, 2);
  // The flag belongs to the open file description, so it is added to the flags already there. The
  // feeder's end of a pipe or socket pair is a separate description and stays blocking.
  if (command.in_nonblocking) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
  // An ignored signal stays ignored across exec, and the test process ignores SIGPIPE, so the
  // child's disposition is set either way.
  signal(SIGPIPE, command.ignore_sigpipe ? SIG_IGN : SIG_DFL);
  for (const Command::Limit& limit : command.limits) {
    // Soft and hard limit are equal, so an unprivileged child cannot raise it again. This runs
    // before the change of user, while the test's privileges still apply.
    const rlimit value = {static_cast<rlim_t>(limit.value), static_cast<rlim_t>(limit.value)};
    // _exit skips exit handlers and the flushing of stdio buffers copied from the test process.
    // Each setup step has its own code, so a failing test shows which one stopped the child.
    if (setrlimit(static_cast<decltype(RLIMIT_AS)>(limit.resource), &value) != 0) _exit(124);
  }
  if (command.cores && sched_setaffinity(0, sizeof *command.cores, &*command.cores) != 0) _exit(123);
  if (command.run_as) {
    gid_t gid = *command.run_as;
    // The order matters: setuid gives up the right to change groups, so it must come last. The
    // same number serves as user and group.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(*command.run_as) != 0) _exit(125);
  }
  // This happens after the change of user, so that user must be able to enter the directory. A
  // relative command.exe is then resolved from here.
  if (!command.cwd.empty() && chdir(command.cwd.c_str()) != 0) _exit(126);
  // The test process's own descriptors are close-on-exec, but a test
  // runner may have handed it some that are not.
  close_range(3, ~0U, 0);
  // execve does no PATH search, so exe must be a path. It returns only on failure.
  execve(command.exe.c_str(), argv, envp);
  _exit(127);
}

}  // namespace

std::string NinesumPath() { return NINESUM_EXE; }

// Picks from the cores this process may use, lowest number first: with 2, 3 and 6 usable, a count
// of 2 gives 2 and 3. A count above the usable number gives all of them. If the affinity cannot be
// read, core 0 stands in.
cpu_set_t FirstCores(std::size_t count) {
  cpu_set_t usable, first;
  CPU_ZERO(&first);
  if (sched_getaffinity(0, sizeof usable, &usable) != 0) {
    CPU_SET(0, &first);
    return first;
  }
  for (int cpu = 0; cpu < CPU_SETSIZE && static_cast<std::size_t>(CPU_COUNT(&first)) < count; ++cpu) {
    if (CPU_ISSET(cpu, &usable)) CPU_SET(cpu, &first);
  }
  return first;
}

// Without root the tests are already unprivileged and could not switch user, so the empty result
// makes Execute leave the identity alone.
std::optional<unsigned> UnprivilegedUser() {
  constexpr unsigned kNobody = 65534;
  if (geteuid() != 0) return std::nullopt;
  return kNobody;
}

namespace {

// The build's executable may sit below a directory that an unprivileged
// user cannot enter (a private clone, say); a placed link in a temporary
// directory of mode 0755 can always be reached.
const std::string& ReachableExecutable() {
  // Built on first use and kept until the process ends. dir must be declared before exe, whose
  // initialiser needs it.
  static const TempDir dir;
  static const std::string exe = PlaceExecutable(dir / "ninesum");
  return exe;
}

}  // namespace

namespace {

// One of the child's output descriptors, set up as the command asks.
struct Output {
  int child_fd = -1;       // what the child gets as 1 or 2; -1: closed
  int capture = -1;        // kCapture: the memory file read after the run
  int reader = -1;         // kFullPipe: the test's end of the pipe
  std::size_t filler = 0;  // kFullPipe: bytes put in before the child ran
  // Filled by the drain thread and read only after it is joined, so it needs no lock. It begins
  // with the filler bytes.
  std::string drained;
  // The thread holds a reference to this Output, which must not be moved or destroyed between
  // StartDraining and Collect.
  std::thread drain;
};

// A pipe of one page whose non-blocking write end is already full.
void OpenFullPipe(Output& output) {
  int fds[2];
  Check(pipe2(fds, O_CLOEXEC) == 0, "pipe2");
  Check(fcntl(fds[1], F_SETPIPE_SZ, 4096) >= 0, "F_SETPIPE_SZ");
  Check(fcntl(fds[1], F_SETFL, O_NONBLOCK) == 0, "F_SETFL");
  char filler[4096];
  std::memset(filler, '#', sizeof filler);
  // A pipe write of at most 4096 bytes goes in whole or fails, so a large one can fail while a few
  // bytes are still free. Halving from 4096 down to 1 fills such gaps. The filler is counted from
  // what write accepted, because Collect must cut off exactly that much.
  for (std::size_t size = sizeof filler; size > 0; size /= 2) {
    for (ssize_t n; (n = write(fds[1], filler, size)) > 0;) output.filler += static_cast<std::size_t>(n);
  }
  output.reader = fds[0];
  output.child_fd = fds[1];
}

// A kind that matches no branch keeps child_fd at -1, which closes the descriptor in the child.
Output OpenOutput(Command::Out kind, const std::string& path, const char* name) {
  Output output;
  if (kind == Command::Out::kCapture) {
    // The child and the test share this one descriptor number, so Execute must not close it after
    // the fork. A memory file does not fill up like a pipe, so the child cannot block on it while
    // nobody reads, and reading can wait until it has ended.
    output.capture = output.child_fd = memfd_create(name, MFD_CLOEXEC);
    Check(output.capture >= 0, "memfd_create");
  } else if (kind == Command::Out::kPath) {
    output.child_fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    Check(output.child_fd >= 0, "open output path");
  } else if (kind == Command::Out::kBrokenPipe) {
    int fds[2];
    Check(pipe2(fds, O_CLOEXEC) == 0, "pipe2");
    close(fds[0]);  // the reader is gone before the child starts
    output.child_fd = fds[1];
  } else if (kind == Command::Out::kFullPipe) {
    OpenFullPipe(output);
  }
  return output;
}

// Reads what the child writes, late and a little at a time, so that the
// child keeps finding the pipe full.
void StartDraining(Output& output) {
  // Only a full pipe has a reader. The test's copy of the write end must already be closed, or the
  // thread would never see end of file.
  if (output.reader < 0) return;
  output.drain = std::thread([&output] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char buffer[256];
    for (;;) {
      ssize_t n = read(output.reader, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output.drained.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close(output.reader);
  });
}

// What the child wrote to `output`; closes the test's ends.
std::string Collect(Output& output) {
  if (output.drain.joinable()) {
    output.drain.join();
    // Removes the bytes OpenFullPipe put in: with 4096 of filler and 4101 drained, the last 5 are
    // the child's. The minimum keeps substr in range, since it throws when the start lies past the
    // end.
    return output.drained.substr(std::min(output.filler, output.drained.size()));
  }
  if (output.capture < 0) return {};
  std::string data = ReadAllFrom(output.capture);
  close(output.capture);
  return data;
}

}  // namespace

Outcome Execute(const Command& original) {
  (void)kSigpipeIgnored;
  Command command = original;
  // The swap comes before the arguments are built, so a defaulted argv[0] names the reachable
  // link, while an explicit argv is kept as given.
  if (command.run_as && command.exe == NinesumPath()) command.exe = ReachableExecutable();
  std::vector<std::string> args = command.argv ? *command.argv : std::vector<std::string>{command.exe};
  std::vector<std::string> env = ChildEnvironment(command);
  // Both arrays are made before the fork because the child may not allocate memory. args and env
  // own the text they point to.
  std::vector<char*> argv = CStrings(args);
  std::vector<char*> envp = CStrings(env);

  // A kind that matches no branch leaves both at -1: the child starts without standard input and
  // no feeder runs.
  int in_fd = -1, in_writer = -1;
  if (command.in == Command::In::kPipe) {
    int fds[2];
    Check(pipe2(fds, O_CLOEXEC) == 0, "pipe2");
    in_fd = fds[0];
    in_writer = fds[1];
  } else if (command.in == Command::In::kSocket) {
    int fds[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "socketpair");
    in_fd = fds[0];
    in_writer = fds[1];
  } else if (command.in == Command::In::kPath) {
    in_fd = open(command.in_path.c_str(), O_RDONLY | O_CLOEXEC);
    Check(in_fd >= 0, "open stdin path");
  }
  Output out = OpenOutput(command.out, command.out_path, "stdout");
  Output err = OpenOutput(command.err, command.err_path, "stderr");

  pid_t pid = fork();
  Check(pid >= 0, "fork");
  if (pid == 0) StartChild(command, in_fd, out.child_fd, err.child_fd, argv.data(), envp.data());

  // While the test still held the child's end, the feeder would never get an error after the child
  // stopped reading, and could block for good on a full pipe.
  if (in_fd >= 0) close(in_fd);
  for (Output* output : {&out, &err}) {
    if (output->child_fd >= 0 && output->child_fd != output->capture) close(output->child_fd);
    StartDraining(*output);
  }

  std::thread feeder;
  if (in_writer >= 0) {
    // Input larger than the pipe's capacity blocks until the child reads, so it is written from a
    // thread, leaving this one free to watch the deadline. Closing the writer gives the child end
    // of file, even when the input is empty.
    feeder = std::thread([in_writer, data = command.in_data] {
      std::string_view rest = data;
      while (!rest.empty()) {
        ssize_t n = write(in_writer, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the child stopped reading
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      close(in_writer);
    });
  }

  Outcome result;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(command.timeout_seconds);
  for (;;) {
    // Polling without blocking is what allows a deadline; the steady clock is unaffected by
    // changes to the system time.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child and fills in status, so a timed-out result normally carries SIGKILL
      // as its signal too.
      waitpid(pid, &status, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Joined after the child is reaped, since a write stuck on a full pipe ends once the last reader
  // is gone.
  if (feeder.joinable()) feeder.join();

  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = Collect(out);
  result.err = Collect(err);
  return result;
}

// Puts the path in front as argv[0], so args holds only the operands: "/bin/sh" with {"-c", "x"}
// becomes {"/bin/sh", "-c", "x"}.
Command CommandOf(const std::string& exe, std::vector<std::string> args) {
  Command command;
  command.exe = exe;
  args.insert(args.begin(), exe);
  command.argv = std::move(args);
  return command;
}

namespace {

// Adds a line for `name` to `differences` when `got` is not `wanted`.
void NoteDifference(std::string& differences, const std::string& name, const std::string& got,
                    const std::string& wanted) {
  if (got == wanted) return;
  differences += "\n" + name + ": " + got + "\n    expected: " + wanted;
}

}  // namespace

testing::AssertionResult Gave(const Outcome& outcome, const Expected& expected) {
  // All differences are gathered before failing, so one message shows the exit status beside both
  // outputs. PrintToString makes control characters in them visible.
  std::string differences;
  if (outcome.timed_out) differences += "\ntimed out";
  if (outcome.signal != 0) differences += "\nkilled by signal " + std::to_string(outcome.signal);
  NoteDifference(differences, "exit status", std::to_string(outcome.exit_code), std::to_string(expected.exit_code));
  NoteDifference(differences, "standard output", testing::PrintToString(outcome.out),
                 testing::PrintToString(expected.out));
  NoteDifference(differences, "standard error", testing::PrintToString(outcome.err),
                 testing::PrintToString(expected.err));
  if (differences.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "the run differs:" << differences;
}

Outcome RunExecutable(const std::string& exe, std::vector<std::string> args, std::string cwd, std::string stdin_data) {
  Command command = CommandOf(exe, std::move(args));
  command.cwd = std::move(cwd);
  command.in_data = std::move(stdin_data);
  return Execute(command);
}

Outcome RunShell(const std::string& script, std::string cwd) {
  return RunExecutable("/bin/sh", {"-c", script}, std::move(cwd));
}

Outcome RunNinesum(std::vector<std::string> args, std::string cwd, std::string stdin_data) {
  return RunExecutable(NinesumPath(), std::move(args), std::move(cwd), std::move(stdin_data));
}

namespace {

void RemoveTree(const std::string& path) {
  struct stat st;
  // lstat looks at a link itself, so a link to a directory is unlinked and its target is left
  // alone. Failures are ignored throughout, as this runs from a destructor.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);  // tests take permissions away; give them back
    // The names are read in full and the listing closed before anything is deleted, so removal
    // cannot disturb the iteration.
    for (const std::string& name : ListDirectory(path)) {
      if (name != "." && name != "..") RemoveTree(path + "/" + name);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ninesum-test-XXXXXX";
  // mkdtemp replaces the six X characters in place, so pattern then holds the real path.
  Check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  // mkdtemp creates the directory for its owner alone; a child running as another user must be
  // able to enter it.
  Check(chmod(pattern.c_str(), 0755) == 0, "chmod");
  path_ = pattern;
}

TempDir::~TempDir() { RemoveTree(path_); }

void WriteFile(const std::string& path, const std::string& bytes) {
  // The mode applies only when the file is created and is narrowed by the umask. An existing file
  // is emptied and keeps its permissions.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Check(fd >= 0, "open for writing");
  std::string_view rest = bytes;
  while (!rest.empty()) {
    ssize_t n = write(fd, rest.data(), rest.size());
    Check(n > 0, "write");
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  close(fd);
}

std::string ReadFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0, "open for reading");
  std::string data = ReadAllFrom(fd);
  close(fd);
  return data;
}

std::string RealPath(const std::string& path) {
  // With a null buffer realpath allocates the result, which must be freed here. A path that cannot
  // be resolved is returned unchanged.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// Names come in the directory's own order and include "." and "..", so callers must sort or filter
// as needed. A directory that cannot be opened gives an empty list.
std::vector<std::string> ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(dir.c_str())) {
    while (dirent* entry = readdir(listing)) names.emplace_back(entry->d_name);
    closedir(listing);
  }
  return names;
}

std::string PlaceExecutable(const std::string& path, const std::string& source) {
  // A hard link shares its inode with the source, so the placed file must not be written to or
  // have its mode changed. Where linking fails, for instance across file systems, the contents are
  // copied and made executable, as WriteFile creates files without that permission.
  if (link(source.c_str(), path.c_str()) == 0) return path;
  WriteFile(path, ReadFile(source));
  Check(chmod(path.c_str(), 0755) == 0, "chmod");
  return path;
}

std::string DigestOf(const std::string& tool, const std::string& bytes) {
  Result<std::string> hex = StrHash(tool, bytes);
  // A failure becomes text that cannot equal a digest, so the comparison using it fails and shows
  // the reason.
  return hex ? *hex : "no digest: " + hex.failure().reason;
}

std::string FileLine(const std::string& tool, const std::string& bytes, const std::string& path) {
  return DigestOf(tool, bytes) + "  " + path + "\n";
}

std::string InstallReport(const std::string& dir, const std::string& exe, const std::set<std::string>& failing) {
  // Keeps the root directory from giving a double slash: "/" leads to "/md5sum", "/opt" to
  // "/opt/md5sum".
  const std::string prefix = dir == "/" ? dir : dir + "/";
  std::string report;
  for (const std::string& tool : AllTools()) {
    report += "为 " + prefix + tool + "\t<<===>>\t" + exe;
    report += failing.contains(tool) ? " 创建链接错误\n" : " 创建了硬链接\n";
  }
  return report;
}

std::string Escaped(const std::string& path) {
  std::string operand;
  for (char c : path) {
    // Makes a literal name out of one that would be read as a pattern: a*b becomes a\*b. The
    // backslash is escaped as well, since it is the escape character.
    if (c == '*' || c == '?' || c == '[' || c == '\\') operand += '\\';
    operand += c;
  }
  return operand;
}

const std::vector<std::string>& AllTools() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const Tool& tool : ToolNames) list.emplace_back(tool.name);
    return list;
  }();
  return names;
}

// Searches the same directories, in the same order, as the PATH that ChildEnvironment gives to
// children.
std::optional<std::string> FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

std::string Describe(const std::vector<std::string>& args) {
  std::string text;
  // The brackets make empty arguments and inner spaces visible: {"a b", ""} gives "[a b] [] ".
  for (const std::string& arg : args) text.append("[").append(arg).append("] ");
  return text;
}

std::string ExpectedHelp(const std::string& program) {
  return "Usage of " + program + ":\n  -author\n    \t\n  -install string\n    \t\n";
}

std::string AuthorBlock() {
  const std::string rule = "----------------------------------------\n";
  return std::string("welcome to our website ") + NINESUM_WEBSITE + "\n" + rule + "腾讯扣扣：" + NINESUM_CONTACT +
         "\n" + "电子邮箱：" + NINESUM_EMAIL + "\n" + rule;
}

namespace {
const std::vector<std::string> kWitnessDirs = {"/usr/local/bin", "/usr/bin", "/bin"};
}  // namespace

// Why the program at `path` cannot witness for the ninesum under test, or
// empty when it can. The same inode catches hard links to the executable
// under test; equal contents catch copies; and since no other checksum
// program accepts -author, one that does is a ninesum of some other build.
std::string WhyNotAWitness(const std::string& path) {
  struct stat candidate {
  }, ninesum{};
  if (stat(path.c_str(), &candidate) != 0) return "cannot stat it";
  if (stat(NinesumPath().c_str(), &ninesum) != 0) return "cannot stat the ninesum under test";
  // An inode number is unique only within one device, so both must match. stat follows symbolic
  // links, so a link to the executable is caught too.
  if (candidate.st_dev == ninesum.st_dev && candidate.st_ino == ninesum.st_ino) {
    return "it is the ninesum under test (same file)";
  }
  struct stat check {};
  if (stat(CheckPath().c_str(), &check) == 0 && candidate.st_dev == check.st_dev && candidate.st_ino == check.st_ino) {
    return "it is the ninesum-check under test (same file)";
  }
  // Comparing sizes first avoids reading both files when they cannot be equal.
  if (candidate.st_size == ninesum.st_size && ReadFile(path) == ReadFile(NinesumPath())) {
    return "it is a copy of the ninesum under test";
  }
  // Comes last because it actually runs the candidate, after the checks that only look at files.
  if (RunExecutable(path, {"-author"}).exit_code == 0) return "it accepts -author, so it is a ninesum";
  return {};
}

// The first usable witness named `name` in `dirs`, by its real path. Each
// one refused is reported, so that a missing witness explains itself.
std::optional<std::string> FindWitness(const std::string& name, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs.empty() ? kWitnessDirs : dirs) {
    std::string path = dir + "/" + name;
    if (access(path.c_str(), X_OK) != 0) continue;
    // The file behind any links is what gets checked and returned, so the test runs exactly the
    // program that was approved.
    std::string real = RealPath(path);
    std::string refusal = WhyNotAWitness(real);
    if (refusal.empty()) return real;
    std::cout << "[ refused  ] " << path << " (" << real << ") as a witness: " << refusal << "\n";
  }
  return std::nullopt;
}

std::string CheckPath() { return NINESUM_CHECK_EXE; }

Outcome RunCheck(std::vector<std::string> args, std::string cwd, std::string stdin_data) {
  Command command;
  command.exe = CheckPath();
  args.insert(args.begin(), command.exe);
  command.argv = args;
  command.cwd = std::move(cwd);
  command.in_data = std::move(stdin_data);
  return Execute(command);
}

// Repeats the fixed variables and pass-through names of ChildEnvironment, so the list is complete
// by itself for a command with clear_env.
std::vector<std::string> ShimEnvironment(const std::string& faults, const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "LC_ALL=C",
                                  std::string("LD_PRELOAD=") + NINESUM_FAULTSHIM, "NINESUM_FAULTS=" + faults};
  // AddressSanitizer stops a program when its runtime is not first among the loaded libraries,
  // which a preloaded library causes; this option turns that check off. It goes after inherited
  // options so that it wins: "a=1" becomes "a=1:verify_asan_link_order=0".
  std::string asan = "verify_asan_link_order=0";
  if (const char* inherited = std::getenv("ASAN_OPTIONS")) asan = inherited + (":" + asan);
  env.push_back("ASAN_OPTIONS=" + asan);
  for (const char* name : {"UBSAN_OPTIONS", "LSAN_OPTIONS", "NINESUM_LANES"}) {
    // An unset variable is left out, not passed as empty, so the child still sees it as unset.
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}
