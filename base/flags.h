// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Command-line flags, parsed from a table that each program gives: one
// parser, one syntax and the same messages for both executables.
//
// The syntax: an argument that opens with a hyphen and has more after it is
// a flag, with one hyphen or two ("-name", "--name"). A boolean flag takes
// no argument, or a value attached with "=" ("-name=false"); a string flag
// takes its value attached or as the next argument, whatever that looks
// like. "-h" and "-help" ask for help unless the table defines them. "--"
// ends the flags; so does the first argument that is not one, and from
// there on every argument is an operand.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class FlagKind { kBoolean, kString };

// What help shows of a flag.
struct FlagInfo {
  std::string_view name;
  FlagKind kind;
  std::string_view usage;
};

// One flag of a program, and the field of its `Options` that receives the
// value (the one that fits the kind; the other is null).
template <typename Options>
struct FlagSpec {
  FlagInfo info;
  bool Options::*flag;
  std::string Options::*text;
};

enum class ParseOutcome { kRun, kHelp, kError };

template <typename Options>
struct FlagParse {
  ParseOutcome outcome = ParseOutcome::kRun;
  Options options;      // meaningful for kRun only
  std::string message;  // kError: the error message, without line feed
};

// One flag argument taken apart.
struct FlagWord {
  std::string_view name;
  std::optional<std::string_view> attached;
};

// True when `arg` is a flag rather than the first operand: the lone hyphen
// and the empty argument are operands.
bool IsFlag(std::string_view arg);

// The name and attached value of a flag argument ("--tool=md5sum");
// nullopt for bad syntax ("---x", "-=x").
std::optional<FlagWord> SplitFlag(std::string_view arg);

// The boolean a word stands for; nullopt for a word that is not accepted.
std::optional<bool> ParseBoolean(std::string_view word);

std::string BadSyntax(std::string_view arg);
std::string NotDefined(std::string_view name);
std::string BadBoolean(std::string_view name, std::string_view value);
std::string NeedsArgument(std::string_view name);

// The help text: "Usage of PROGRAM:" and one entry per flag, in table order.
std::string FlagUsage(std::string_view program_name, std::span<const FlagInfo> flags);

template <typename Options>
FlagParse<Options> ParseFlags(std::span<const FlagSpec<Options>> table, std::span<const std::string_view> args) {
  FlagParse<Options> result;
  auto fail = [&result](std::string message) {
    result.outcome = ParseOutcome::kError;
    result.message = std::move(message);
    return result;
  };
  std::size_t next = 0;
  while (next < args.size() && IsFlag(args[next])) {
    const std::string_view arg = args[next++];
    if (arg == "--") break;
    const std::optional<FlagWord> word = SplitFlag(arg);
    if (!word) return fail(BadSyntax(arg));
    const FlagSpec<Options>* spec = nullptr;
    for (const FlagSpec<Options>& candidate : table) {
      if (candidate.info.name == word->name) spec = &candidate;
    }
    if (spec == nullptr) {
      if (word->name == "help" || word->name == "h") {
        result.outcome = ParseOutcome::kHelp;
        return result;
      }
      return fail(NotDefined(word->name));
    }
    if (spec->info.kind == FlagKind::kBoolean) {
      const std::optional<bool> value = word->attached ? ParseBoolean(*word->attached) : true;
      if (!value) return fail(BadBoolean(word->name, *word->attached));
      result.options.*(spec->flag) = *value;
      continue;
    }
    std::optional<std::string_view> value = word->attached;
    if (!value) {
      if (next == args.size()) return fail(NeedsArgument(word->name));
      value = args[next++];
    }
    result.options.*(spec->text) = std::string(*value);
  }
  result.options.operands.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  return result;
}

template <typename Options>
std::string FlagHelp(std::span<const FlagSpec<Options>> table, std::string_view program_name) {
  std::vector<FlagInfo> flags;
  for (const FlagSpec<Options>& spec : table) flags.push_back(spec.info);
  return FlagUsage(program_name, flags);
}
