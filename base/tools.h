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

#include "base/result.h"

// The program's own names for the digests; the digest layer alone knows
// which library computes them.
enum class Algorithm { kMd5, kSha1, kSha256, kSha384, kSha512, kSha3_224, kSha3_256, kSha3_384, kSha3_512 };

struct Tool {
  std::string_view name;
  Algorithm algorithm;
  std::size_t digest_size;  // bytes; the hex text is twice as long
};

extern const std::array<Tool, 9> ToolNames;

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
