// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum-check: verifies checksum lists that ninesum, coreutils and
// openssl write.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/output.h"
#include "base/program.h"
#include "base/quote.h"
#include "base/tools.h"
#include "check/check_options.h"
#include "check/check_run.h"

namespace {

int Check(std::string_view program, std::span<const std::string_view> args) {
  CheckParse parsed = ParseCheckOptions(args);
  if (parsed.outcome == ParseOutcome::kRun && !parsed.options.tool.empty() &&
      FindTool(parsed.options.tool) == nullptr) {
    parsed.outcome = ParseOutcome::kError;
    parsed.message = "invalid value " + QuoteValue(parsed.options.tool) + " for -tool: not a tool name";
  }
  if (std::optional<int> ended = EndOfParse(parsed.outcome, parsed.message, CheckHelpText(program))) return *ended;
  const CheckOptions& options = parsed.options;
  RunStatus status;
  if (options.version) {
    WriteLine(status, std::string(kCheckProgram) + " (ninesum) " NINESUM_VERSION "\n");
    return FinishRun(status, kCheckProgram);
  }
  CheckSettings settings;
  settings.forced = options.tool.empty() ? nullptr : FindTool(options.tool);
  settings.quiet = options.quiet;
  settings.status_only = options.status;
  settings.strict = options.strict;
  settings.warn = options.warn;
  settings.ignore_missing = options.ignore_missing;
  return FinishRun(CheckLists(options.operands, settings), kCheckProgram);
}

}  // namespace

int main(int argc, char** argv) { return RunProgram(kCheckProgram, argc, argv, Check); }
