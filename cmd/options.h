// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum's command line: -author, -install, help and the operands. The
// table is closed: any other flag is an error.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/flags.h"

struct Options {
  bool author = false;
  std::string install;
  std::vector<std::string> operands;
};

using ParseResult = FlagParse<Options>;

// Parses the arguments that follow the program name.
ParseResult ParseOptions(std::span<const std::string_view> args);

// The help text, whose first line names `program_name` (argv[0]).
std::string HelpText(std::string_view program_name);
