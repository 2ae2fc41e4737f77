// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The option parser on arbitrary argument vectors (the input split at NUL
// bytes, as the kernel hands them over): it never crashes, gives the same
// answer twice, leaves as operands an unchanged tail of the arguments, and
// explains every error with one of its known messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cmd/options.h"

namespace {

std::vector<std::string_view> SplitAtNul(std::string_view input) {
  std::vector<std::string_view> args;
  for (;;) {
    std::size_t nul = input.find('\0');
    args.push_back(input.substr(0, nul));
    if (nul == std::string_view::npos) return args;
    input.remove_prefix(nul + 1);
  }
}

constexpr std::string_view kMessagePrefixes[] = {
    "flag provided but not defined: -",
    "bad flag syntax: -",
    "flag needs an argument: -install",
    "invalid boolean value \"",
};

bool IsKnownMessage(std::string_view message) {
  for (std::string_view prefix : kMessagePrefixes) {
    if (message.starts_with(prefix)) return true;
  }
  return false;
}

bool SameResult(const ParseResult& a, const ParseResult& b) {
  return a.outcome == b.outcome && a.message == b.message && a.options.author == b.options.author &&
         a.options.install == b.options.install && a.options.operands == b.options.operands;
}

// The operands are the last arguments, in order and unchanged.
bool OperandsAreTail(const std::vector<std::string_view>& args, const Options& options) {
  const std::vector<std::string>& operands = options.operands;
  if (operands.size() > args.size()) return false;
  std::size_t first = args.size() - operands.size();
  for (std::size_t i = 0; i < operands.size(); ++i) {
    if (operands[i] != args[first + i]) return false;
  }
  // An operand that looks like an option can only follow the "--" that
  // ended the options.
  if (operands.empty() || first == 0) return true;
  std::string_view head = operands.front();
  bool looks_like_option = head.size() >= 2 && head[0] == '-';
  return !looks_like_option || args[first - 1] == "--";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> args = SplitAtNul(std::string_view(reinterpret_cast<const char*>(data), size));
  ParseResult result = ParseOptions(args);
  if (!SameResult(result, ParseOptions(args))) std::abort();
  switch (result.outcome) {
    case ParseOutcome::kRun:
      if (!result.message.empty() || !OperandsAreTail(args, result.options)) std::abort();
      break;
    case ParseOutcome::kHelp:
      if (!result.message.empty()) std::abort();
      break;
    case ParseOutcome::kError:
      if (!IsKnownMessage(result.message)) std::abort();
      break;
  }
  return 0;
}
