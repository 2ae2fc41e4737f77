// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum: nine checksum tools in one executable, chosen by its own file
// name or by the first operand.
#include <optional>
#include <span>
#include <string_view>

#include "base/output.h"
#include "base/program.h"
#include "cmd/dispatch.h"
#include "cmd/options.h"

namespace {

int Ninesum(std::string_view program, std::span<const std::string_view> args) {
  ParseResult parsed = ParseOptions(args);
  if (std::optional<int> ended = EndOfParse(parsed.outcome, parsed.message, HelpText(program))) return *ended;
  DispatchResult result = Dispatch(std::move(parsed.options));
  return FinishRun(result.status, result.name);
}

}  // namespace

int main(int argc, char** argv) { return RunProgram("ninesum", argc, argv, Ninesum); }
