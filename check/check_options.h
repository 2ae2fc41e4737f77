// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum-check's command line: the options coreutils users already type
// for -c, with one hyphen or two, and the lists to verify.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/flags.h"

struct CheckOptions {
  bool ignore_missing = false;
  bool quiet = false;
  bool status = false;
  bool strict = false;
  std::string tool;
  bool version = false;
  bool warn = false;
  std::vector<std::string> operands;  // the lists; none or "-" is standard input
};

using CheckParse = FlagParse<CheckOptions>;

CheckParse ParseCheckOptions(std::span<const std::string_view> args);

std::string CheckHelpText(std::string_view program_name);
