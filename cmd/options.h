// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Start-up option parsing: -author, -install, help and the operands.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Options {
  bool author = false;
  std::string install;
  std::vector<std::string> operands;
};

enum class ParseOutcome { kRun, kHelp, kError };

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::kRun;
  Options options;      // meaningful for kRun only
  std::string message;  // kError: the error message, without line feed
};

// Parses the arguments that follow the program name.
ParseResult ParseOptions(std::span<const std::string_view> args);

// The help text, whose first line names `program_name` (argv[0]).
std::string HelpText(std::string_view program_name);
