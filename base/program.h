// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// What both executables do around their own logic: the standard
// descriptors and SIGPIPE set up first, the argument vector as views, the
// end of a command line that asks for help or is malformed, and one
// diagnostic instead of an abort where memory runs out.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/flags.h"
#include "base/startup.h"

// The program's logic: argv[0] ("" when the vector is empty) and the
// arguments after it; returns the exit status.
using ProgramBody = int (*)(std::string_view program, std::span<const std::string_view> args);

// Runs `body` as the whole of the program `name`.
int RunProgram(std::string_view name, int argc, char** argv, ProgramBody body,
               ClosedOutput closed_output = ClosedOutput::kVanishes);

// The exit status of a command line that is not to run: 0 after writing
// `help`, 2 after writing `message` and then `help`; nullopt for kRun.
[[nodiscard]] std::optional<int> EndOfParse(ParseOutcome outcome, std::string_view message, std::string_view help);
