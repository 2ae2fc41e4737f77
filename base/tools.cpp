// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/tools.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

const Tool* FindTool(std::string_view name) {
  for (const Tool& tool : ToolNames) {
    if (tool.name == name) return &tool;
  }
  return nullptr;
}

namespace {

std::string_view BaseName(std::string_view path) {
  if (path.empty()) return ".";
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return path;
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

constexpr std::string_view kDeletedSuffix = " (deleted)";

}  // namespace

std::string InvocationName(std::string_view executable_path) {
  std::string_view base = BaseName(executable_path);
  // The base name holds no slash except when it is "/" itself, where the
  // backward scan stops at once and finds no extension.
  std::size_t dot = base.find_last_of("/.");
  if (dot != std::string_view::npos && base[dot] == '.') base = base.substr(0, dot);
  return std::string(base);
}

Result<std::string> ExecutablePath() {
  // readlink does not say how long the target is, so grow until it fits.
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return ErrnoFailure(errno, "/proc/self/exe");
    if (static_cast<std::size_t>(n) < buffer.size()) {
      std::string path(buffer.data(), static_cast<std::size_t>(n));
      if (path.size() >= kDeletedSuffix.size() && path.ends_with(kDeletedSuffix)) {
        path.resize(path.size() - kDeletedSuffix.size());
      }
      return path;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string GetFileName() {
  Result<std::string> path = ExecutablePath();
  return path ? InvocationName(*path) : std::string();
}
