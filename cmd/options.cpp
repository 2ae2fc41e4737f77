// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "cmd/options.h"

namespace {

// Kept in byte order of the names: the help text lists them in this order.
constexpr FlagSpec<Options> kOptions[] = {
    {{"author", FlagKind::kBoolean, ""}, &Options::author, nullptr},
    {{"install", FlagKind::kString, ""}, nullptr, &Options::install},
};

}  // namespace

ParseResult ParseOptions(std::span<const std::string_view> args) {
  return ParseFlags(std::span<const FlagSpec<Options>>(kOptions), args);
}

std::string HelpText(std::string_view program_name) {
  return FlagHelp(std::span<const FlagSpec<Options>>(kOptions), program_name);
}
