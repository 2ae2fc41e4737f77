// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/check_options.h"

namespace {

// In byte order of the names: the help text lists them in this order.
constexpr FlagSpec<CheckOptions> kCheckOptions[] = {
    {{"ignore-missing", FlagKind::kBoolean, "a listed file that does not exist is neither a failure nor a line"},
     &CheckOptions::ignore_missing,
     nullptr},
    {{"quiet", FlagKind::kBoolean, "print no OK lines"}, &CheckOptions::quiet, nullptr},
    {{"status", FlagKind::kBoolean, "print nothing: the exit status says it all"}, &CheckOptions::status, nullptr},
    {{"strict", FlagKind::kBoolean, "an improperly formatted line makes the exit status 1"},
     &CheckOptions::strict,
     nullptr},
    {{"tool", FlagKind::kString, "the tool (md5sum ... sha3sum512) whose algorithm lines without a tag use"},
     nullptr,
     &CheckOptions::tool},
    {{"version", FlagKind::kBoolean, "print the version and exit"}, &CheckOptions::version, nullptr},
    {{"warn", FlagKind::kBoolean, "name each improperly formatted line"}, &CheckOptions::warn, nullptr},
};

}  // namespace

CheckParse ParseCheckOptions(std::span<const std::string_view> args) {
  return ParseFlags(std::span<const FlagSpec<CheckOptions>>(kCheckOptions), args);
}

std::string CheckHelpText(std::string_view program_name) {
  return FlagHelp(std::span<const FlagSpec<CheckOptions>>(kCheckOptions), program_name);
}
