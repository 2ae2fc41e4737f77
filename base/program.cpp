// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/program.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/output.h"
#include "base/startup.h"

int RunProgram(std::string_view name, int argc, char** argv, ProgramBody body, ClosedOutput closed_output) {
  if (!OpenStandardDescriptors(closed_output)) return EXIT_FAILURE;
  try {
    RestoreBrokenPipeSignal();
    // An empty argument vector (argc 0) is a command line with nothing on it.
    const std::string_view program = argc > 0 ? argv[0] : "";
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return body(program, args);
  } catch (const std::bad_alloc&) {
    // Memory ran out outside any one input (which reports under its own
    // name); one line beats an abort. Built on the stack: the heap may
    // still be full.
    char line[128];
    const int n =
        std::snprintf(line, sizeof line, "%.*s: %s\n", static_cast<int>(std::min<std::size_t>(name.size(), 64)),
                      name.data(), std::strerror(ENOMEM));
    WriteDiagnostic({line, static_cast<std::size_t>(std::max(n, 0))});
    return EXIT_FAILURE;
  }
}

std::optional<int> EndOfParse(ParseOutcome outcome, std::string_view message, std::string_view help) {
  switch (outcome) {
    case ParseOutcome::kHelp: WriteDiagnostic(help); return 0;
    case ParseOutcome::kError: WriteDiagnostic(std::string(message) + "\n" + std::string(help)); return 2;
    case ParseOutcome::kRun: break;
  }
  return std::nullopt;
}
