// Placeholder until the parser lands: everything is an operand.
#include "cmd/options.h"

ParseResult ParseOptions(std::span<const std::string_view> args) {
  ParseResult result;
  for (std::string_view arg : args) result.options.operands.emplace_back(arg);
  return result;
}

std::string HelpText(std::string_view program_name) {
  return "Usage of " + std::string(program_name) + ":\n";
}
