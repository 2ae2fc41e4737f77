// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The table of the nine tools: one row per tool, holding its name, the
// digest algorithm it computes and the digest length. The row order is the
// order names are matched in and links are installed in.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/algorithms.h"
#include "base/result.h"

struct Tool {
  std::string_view name;
  Algorithm algorithm;
  std::size_t digest_size;  // bytes; the hex text is twice as long
};

inline constexpr std::array<Tool, 9> ToolNames = {{
    {"md5sum", Algorithm::kMd5, 16},
    {"sha1sum", Algorithm::kSha1, 20},
    {"sha256sum", Algorithm::kSha256, 32},
    {"sha384sum", Algorithm::kSha384, 48},
    {"sha512sum", Algorithm::kSha512, 64},
    {"sha3sum224", Algorithm::kSha3_224, 28},
    {"sha3sum256", Algorithm::kSha3_256, 32},
    {"sha3sum384", Algorithm::kSha3_384, 48},
    {"sha3sum512", Algorithm::kSha3_512, 64},
}};

// A tool's digest length is its algorithm's.
inline constexpr bool ToolSizesMatchAlgorithms() {
  for (const Tool& tool : ToolNames) {
    if (tool.digest_size != InfoOf(tool.algorithm).digest_size) return false;
  }
  return true;
}
static_assert(ToolSizesMatchAlgorithms(), "a tool's digest size differs from its algorithm's");

// The row whose name equals `name` byte for byte, or nullptr.
const Tool* FindTool(std::string_view name);

// The invocation name derived from an executable path: the base name less
// its last extension (an empty path gives the empty name).
std::string InvocationName(std::string_view executable_path);

// The running executable's path from /proc/self/exe, with the kernel's
// " (deleted)" suffix cut; a Failure with readlink's errno when the link
// cannot be read.
Result<std::string> ExecutablePath();

// InvocationName of ExecutablePath(); when the path cannot be read, the
// empty name, which no tool has. Nothing is said: a program that cannot
// learn its own name runs as one with a neutral name would.
std::string GetFileName();
