// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "install/shortcut.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/result.h"
#include "base/tools.h"

namespace {

constexpr std::string_view kLinked = " 创建了硬链接\n";
constexpr std::string_view kNotLinked = " 创建链接错误\n";

bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The working directory as the kernel knows it, symbolic links resolved.
// The buffer grows on ERANGE, since a working directory may be deeper than
// PATH_MAX. A Failure with getcwd's errno when it cannot be determined (for
// instance removed).
Result<std::string> KernelWorkingDirectory() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return ErrnoFailure(errno, "working directory");
    buffer.resize(buffer.size() * 2);
  }
}

// The working directory in the form the user reached it: the shell's PWD
// keeps the symbolic links the user went through, so it is preferred as
// long as it is absolute and still names the directory we are in. A stale
// or foreign PWD falls back to the kernel's path.
Result<std::string> WorkingDirectory() {
  const char* pwd = std::getenv("PWD");
  if (pwd != nullptr && pwd[0] == '/' && SameFile(pwd, ".")) return std::string(pwd);
  return KernelWorkingDirectory();
}

// The directory operand made absolute and cleaned on its text, so that
// "link/.." means the directory holding "link", whatever "link" points to.
Result<std::string> AbsoluteDirectory(std::string_view directory) {
  if (directory.starts_with('/')) return CleanPath(directory);
  Result<std::string> cwd = WorkingDirectory();
  if (!cwd) return cwd.failure();
  return CleanPath(*cwd + "/" + std::string(directory));
}

// A new name for the executable; flags 0, so a symbolic link at `target` is
// linked itself, and an existing `link_path` makes the call fail.
bool MakeHardLink(const std::string& target, const std::string& link_path) {
  int rc;
  do {
    rc = linkat(AT_FDCWD, target.c_str(), AT_FDCWD, link_path.c_str(), 0);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

std::string ReportLine(std::string_view link_path, std::string_view target, bool linked) {
  std::string line;
  line.append("为 ").append(link_path).append("\t<<===>>\t").append(target);
  line.append(linked ? kLinked : kNotLinked);
  return line;
}

}  // namespace

RunStatus InstallShortcut(std::string_view directory) {
  RunStatus status;
  // Without its own path the program has nothing to link to; like a
  // directory that cannot be resolved, that ends the run without a word.
  const Result<std::string> target = ExecutablePath();
  if (!target) return status;
  Result<std::string> install_dir = AbsoluteDirectory(directory);
  if (!install_dir || !IsDirectory(*install_dir)) return status;
  // Only the root keeps a trailing slash after cleaning.
  if (!install_dir->ends_with('/')) install_dir->push_back('/');

  for (const Tool& tool : ToolNames) {
    std::string link_path = *install_dir + std::string(tool.name);
    // Each link is made before its line is written, so a reader that went
    // away (SIGPIPE) still leaves the first link in place.
    bool linked = MakeHardLink(*target, link_path);
    WriteLine(status, ReportLine(link_path, *target, linked));
  }
  return status;
}
