// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/flags.h"

#include <algorithm>

#include "base/quote.h"

namespace {

// Takes single flag arguments apart and words the errors and help for the ParseFlags template,
// which walks the argument list. ParseFlags calls IsFlag first, leaves its loop on a bare "--",
// and only then calls SplitFlag, which relies on that order. Error messages carry no line feed,
// while the help text ends with one.
constexpr std::string_view kTrueWords[] = {"1", "t", "T", "true", "True", "TRUE"};
constexpr std::string_view kFalseWords[] = {"0", "f", "F", "false", "False", "FALSE"};

bool Contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

bool IsFlag(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-'; }

// Needs an `arg` that passed IsFlag, since arg[1] is read unchecked. The views returned point into
// `arg`'s characters.
std::optional<FlagWord> SplitFlag(std::string_view arg) {
  const std::string_view text = arg.substr(arg[1] == '-' ? 2 : 1);
  if (text.empty() || text[0] == '-' || text[0] == '=') return std::nullopt;
  const std::size_t equals = text.find('=');
  // Without "=", `equals` is npos and the name is the whole text. "--tool=md5sum" splits at 4 into
  // "tool" and "md5sum"; "-name=" attaches an empty value, which differs from none.
  FlagWord word{text.substr(0, equals), std::nullopt};
  if (equals != std::string_view::npos) word.attached = text.substr(equals + 1);
  return word;
}

std::optional<bool> ParseBoolean(std::string_view word) {
  if (Contains(kTrueWords, word)) return true;
  if (Contains(kFalseWords, word)) return false;
  return std::nullopt;
}

std::string BadSyntax(std::string_view arg) { return "bad flag syntax: " + std::string(arg); }

std::string NotDefined(std::string_view name) { return "flag provided but not defined: -" + std::string(name); }

std::string BadBoolean(std::string_view name, std::string_view value) {
  return "invalid boolean value " + QuoteValue(value) + " for -" + std::string(name) + ": parse error";
}

std::string NeedsArgument(std::string_view name) { return "flag needs an argument: -" + std::string(name); }

std::string FlagUsage(std::string_view program_name, std::span<const FlagInfo> flags) {
  std::string text = "Usage of " + std::string(program_name) + ":\n";
  for (const FlagInfo& flag : flags) {
    text.append("  -").append(flag.name);
    if (flag.kind == FlagKind::kString) text.append(" string");
    text.append("\n    \t").append(flag.usage).append("\n");
  }
  return text;
}
