// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "cmd/options.h"

#include <algorithm>
#include <optional>

#include "base/quote.h"

namespace {

enum class OptionKind { kBoolean, kString };

// One option: its name, its kind, the usage text shown in help, and the
// field of Options that receives its value (the one that fits the kind).
struct OptionSpec {
  std::string_view name;
  OptionKind kind;
  std::string_view usage;
  bool Options::*flag;
  std::string Options::*text;
};

// Kept in byte order of the names: the help text lists them in this order.
constexpr OptionSpec kOptions[] = {
    {"author", OptionKind::kBoolean, "", &Options::author, nullptr},
    {"install", OptionKind::kString, "", nullptr, &Options::install},
};

constexpr std::string_view kTrueWords[] = {"1", "t", "T", "true", "True", "TRUE"};
constexpr std::string_view kFalseWords[] = {"0", "f", "F", "false", "False", "FALSE"};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool Contains(std::span<const std::string_view> words, std::string_view word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// The boolean a word stands for; nullopt for a word that is not accepted.
std::optional<bool> ParseBoolean(std::string_view word) {
  if (Contains(kTrueWords, word)) return true;
  if (Contains(kFalseWords, word)) return false;
  return std::nullopt;
}

ParseResult Error(std::string message) {
  ParseResult result;
  result.outcome = ParseOutcome::kError;
  result.message = std::move(message);
  return result;
}

ParseResult Help() {
  ParseResult result;
  result.outcome = ParseOutcome::kHelp;
  return result;
}

// An argument that opens with a hyphen and has more after it is an option;
// anything else, the lone hyphen and the empty argument included, begins
// the operands.
bool IsOption(std::string_view arg) { return arg.size() >= 2 && arg[0] == '-'; }

}  // namespace

ParseResult ParseOptions(std::span<const std::string_view> args) {
  ParseResult result;
  std::size_t next = 0;
  while (next < args.size() && IsOption(args[next])) {
    std::string_view arg = args[next++];
    if (arg == "--") break;
    std::string_view text = arg.substr(arg[1] == '-' ? 2 : 1);
    if (text[0] == '-' || text[0] == '=') {
      return Error("bad flag syntax: " + std::string(arg));
    }
    std::size_t equals = text.find('=');
    std::string_view name = text.substr(0, equals);
    std::optional<std::string_view> attached;
    if (equals != std::string_view::npos) attached = text.substr(equals + 1);

    const OptionSpec* option = FindOption(name);
    if (option == nullptr) {
      if (name == "help" || name == "h") return Help();
      return Error("flag provided but not defined: -" + std::string(name));
    }
    if (option->kind == OptionKind::kBoolean) {
      std::optional<bool> flag = attached ? ParseBoolean(*attached) : true;
      if (!flag) {
        return Error("invalid boolean value " + QuoteValue(*attached) + " for -" + std::string(name) +
                     ": parse error");
      }
      result.options.*(option->flag) = *flag;
      continue;
    }
    if (!attached) {
      // The string option takes the next argument whatever it looks like.
      if (next == args.size()) return Error("flag needs an argument: -" + std::string(name));
      attached = args[next++];
    }
    result.options.*(option->text) = std::string(*attached);
  }
  result.options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  return result;
}

std::string HelpText(std::string_view program_name) {
  std::string text = "Usage of " + std::string(program_name) + ":\n";
  for (const OptionSpec& option : kOptions) {
    text.append("  -").append(option.name);
    if (option.kind == OptionKind::kString) text.append(" string");
    text.append("\n    \t").append(option.usage).append("\n");
  }
  return text;
}
