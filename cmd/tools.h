// The table of the nine tools: one row per tool, holding its name, the
// libgcrypt algorithm that computes its digest and the digest length. The
// row order is the order names are matched in and links are installed in.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

struct Tool {
  std::string_view name;
  int algorithm;           // libgcrypt's GCRY_MD_* number
  std::size_t digest_size; // bytes; the hex text is twice as long
};

extern const std::array<Tool, 9> ToolNames;

// The row whose name equals `name` byte for byte, or nullptr.
const Tool* FindTool(std::string_view name);

// The invocation name derived from an executable path: the base name less
// its last extension (an empty path gives the empty name).
std::string InvocationName(std::string_view executable_path);

// The running executable's path from /proc/self/exe, with the kernel's
// " (deleted)" suffix cut; empty when the link cannot be read.
std::string ExecutablePath();

// InvocationName(ExecutablePath()).
std::string GetFileName();
