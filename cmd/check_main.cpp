// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum-check: verifies checksum lists that ninesum, coreutils and
// openssl write.
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "base/quote.h"
#include "base/startup.h"
#include "base/tools.h"
#include "check/check_options.h"
#include "check/check_run.h"

namespace {

constexpr std::string_view kProgram = "ninesum-check";

int Main(int argc, char** argv) {
  RestoreBrokenPipeSignal();
  std::string_view program = argc > 0 ? argv[0] : "";
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  CheckParse parsed = ParseCheckOptions(args);
  if (parsed.outcome == ParseOutcome::kRun && !parsed.options.tool.empty() &&
      FindTool(parsed.options.tool) == nullptr) {
    parsed.outcome = ParseOutcome::kError;
    parsed.message = "invalid value " + QuoteValue(parsed.options.tool) + " for -tool: not a tool name";
  }
  switch (parsed.outcome) {
    case ParseOutcome::kHelp:
      WriteDiagnostic(CheckHelpText(program));
      return 0;
    case ParseOutcome::kError:
      WriteDiagnostic(parsed.message + "\n" + CheckHelpText(program));
      return 2;
    case ParseOutcome::kRun:
      break;
  }
  const CheckOptions& options = parsed.options;
  RunStatus status;
  if (options.version) {
    WriteLine(status, std::string(kProgram) + " (ninesum) " NINESUM_VERSION "\n");
    return FinishRun(status, kProgram);
  }
  CheckSettings settings;
  settings.forced = options.tool.empty() ? nullptr : FindTool(options.tool);
  settings.quiet = options.quiet;
  settings.status_only = options.status;
  settings.strict = options.strict;
  settings.warn = options.warn;
  settings.ignore_missing = options.ignore_missing;
  return FinishRun(CheckLists(options.operands, settings), kProgram);
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenStandardDescriptors()) return EXIT_FAILURE;
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    RunStatus status;
    Report(status, kProgram, ErrnoFailure(ENOMEM));
    return FinishRun(status, kProgram);
  }
}
