// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum-check's command line, in the GNU manner of coreutils' `-c`:
// options anywhere among the lists, unambiguous abbreviations, "--" to end
// them, and the single-hyphen long spellings of earlier releases. It is
// parsed straight into the settings that the run reads.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/candidates.h"

// The name the verifier's diagnostics begin with.
inline constexpr std::string_view kCheckProgram = "ninesum-check";

// What a run prints besides failures. In coreutils the last of --quiet,
// --status and --warn given wins, and so it does here.
enum class Verbosity {
  kNormal,  // OK lines
  kWarn,    // OK lines, and a warning for each improperly formatted line
  kQuiet,   // no OK lines
  kStatus,  // nothing: the exit status says it all
};

struct CheckSettings {
  AlgorithmSet forced;  // --tool: the algorithms untagged lines may have (empty: any)
  Verbosity verbosity = Verbosity::kNormal;
  bool strict = false;             // a malformed line fails the run
  bool ignore_missing = false;     // a listed file that does not exist is passed over
  std::size_t jobs = 0;            // -j: files read at once; 0: as the storage suits
  std::vector<std::string> lists;  // none, or "-", is standard input

  bool quiet() const { return verbosity == Verbosity::kQuiet || verbosity == Verbosity::kStatus; }
  bool status_only() const { return verbosity == Verbosity::kStatus; }
  bool warn() const { return verbosity == Verbosity::kWarn; }
};

struct CheckCommand {
  enum class Action { kRun, kHelp, kVersion, kError } action = Action::kRun;
  CheckSettings settings;  // kRun
  std::string message;     // kError: what is wrong, one or more lines, each ending in a line feed
};

CheckCommand ParseCheckCommand(std::span<const std::string_view> args);

// The text --help prints, and the one line --version prints.
std::string CheckHelpText();
std::string CheckVersionText();

// The names --tool accepts, in the order help lists them.
std::vector<std::string_view> CheckToolNames();
