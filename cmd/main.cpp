// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum: nine checksum tools in one executable, chosen by its own file
// name or by the first operand.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "cmd/dispatch.h"
#include "cmd/options.h"
#include "base/output.h"
#include "base/startup.h"

namespace {

int Main(int argc, char** argv) {
  RestoreBrokenPipeSignal();

  // An empty argument vector (argc 0) is a command line with nothing on it.
  std::string_view program = argc > 0 ? argv[0] : "";
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  ParseResult parsed = ParseOptions(args);
  switch (parsed.outcome) {
    case ParseOutcome::kHelp:
      WriteDiagnostic(HelpText(program));
      return 0;
    case ParseOutcome::kError:
      WriteDiagnostic(parsed.message + "\n" + HelpText(program));
      return 2;
    case ParseOutcome::kRun:
      break;
  }
  DispatchResult result = Dispatch(std::move(parsed.options));
  return FinishRun(result.status, result.name);
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenStandardDescriptors()) return EXIT_FAILURE;
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory ran out before a tool was chosen or outside one (a selected
    // tool reports under its own name); one line beats an abort.
    RunStatus status;
    Report(status, "ninesum", ErrnoFailure(ENOMEM));
    return FinishRun(status, "ninesum");
  }
}
