// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/check_options.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>

#include "base/output.h"
#include "base/quote.h"
#include "base/tools.h"

namespace {

// The tools --tool names: ninesum's nine, and the other producers of
// lists as common: coreutils' sha224sum and b2sum, b3sum (Debian's own,
// beside coreutils), xxhsum and its links, and cksfv. Each stands for a
// run of rows of the algorithm table: b2sum writes BLAKE2b of any length
// it is asked for, each xxhsum digest comes in two byte orders.
struct CheckTool {
  std::string_view name;
  Algorithm first;
  Algorithm last;
};

// clang-format off
constexpr CheckTool kExtraTools[] = {
    {"sha224sum", Algorithm::kSha224,  Algorithm::kSha224},
    {"cksfv",     Algorithm::kCrc32,   Algorithm::kCrc32},
    {"xxhsum",    Algorithm::kXxh32,   Algorithm::kXxh128Le},
    {"xxh32sum",  Algorithm::kXxh32,   Algorithm::kXxh32Le},
    {"xxh64sum",  Algorithm::kXxh64,   Algorithm::kXxh64Le},
    {"xxh3sum",   Algorithm::kXxh3,    Algorithm::kXxh3Le},
    {"xxh128sum", Algorithm::kXxh128,  Algorithm::kXxh128Le},
    {"b2sum",     Algorithm::kBlake2b_8, Algorithm::kBlake2b_512},
    {"b3sum",     Algorithm::kBlake3,    Algorithm::kBlake3},
};
// clang-format on

std::vector<CheckTool> CheckTools() {
  std::vector<CheckTool> tools;
  for (const Tool& tool : ToolNames) tools.push_back({tool.name, tool.algorithm, tool.algorithm});
  tools.insert(tools.end(), std::begin(kExtraTools), std::end(kExtraTools));
  std::stable_sort(tools.begin(), tools.end(),
                   [](const CheckTool& a, const CheckTool& b) { return a.first < b.first; });
  return tools;
}

std::optional<AlgorithmSet> ToolAlgorithms(std::string_view name) {
  for (const CheckTool& tool : CheckTools()) {
    if (tool.name != name) continue;
    AlgorithmSet set;
    for (auto row = static_cast<std::size_t>(tool.first); row <= static_cast<std::size_t>(tool.last); ++row)
      set.set(row);
    return set;
  }
  return std::nullopt;
}

// Values past the range of characters, for the options without a letter.
enum OptionId : int {
  kIgnoreMissing = 256,
  kQuiet,
  kStatus,
  kStrict,
  kTool,
  kVersion,
};

// In byte order of the names, as --help lists them.
constexpr struct option kLongOptions[] = {
    {"check", no_argument, nullptr, 'c'},
    {"help", no_argument, nullptr, 'h'},
    {"ignore-missing", no_argument, nullptr, kIgnoreMissing},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, kQuiet},
    {"status", no_argument, nullptr, kStatus},
    {"strict", no_argument, nullptr, kStrict},
    {"tool", required_argument, nullptr, kTool},
    {"version", no_argument, nullptr, kVersion},
    {"warn", no_argument, nullptr, 'w'},
    {nullptr, 0, nullptr, 0},
};
// The leading colon: a missing argument is told apart from an unknown option.
constexpr char kShortOptions[] = ":chj:w";

// A command-line word in a message: in single quotes, as coreutils shows
// it, unless it would not show as itself; then quoted with escapes.
std::string Quoted(std::string_view word) {
  std::string shown = QuoteNameIfNeeded(word);
  if (shown.size() == word.size() && shown == word) return "'" + shown + "'";
  return shown;
}

const struct option* LongOption(int id) {
  for (const struct option* o = kLongOptions; o->name != nullptr; ++o) {
    if (o->val == id) return o;
  }
  return nullptr;
}

// The long options that `word` ("--sta", "-sta=x") abbreviates.
std::vector<std::string_view> Abbreviated(std::string_view word) {
  word.remove_prefix(word.starts_with("--") ? 2 : 1);
  word = word.substr(0, word.find('='));
  std::vector<std::string_view> names;
  for (const struct option* o = kLongOptions; o->name != nullptr; ++o) {
    if (std::string_view(o->name).starts_with(word)) names.emplace_back(o->name);
  }
  return names;
}

// getopt's own words for what is wrong, built here so that they reach
// standard error through the same writer as every other diagnostic.
std::string OptionError(int got, int optopt_value, std::string_view word) {
  if (got == ':' && word.size() == 2 && word[1] == optopt_value) {
    return "option requires an argument -- " + Quoted(std::string(1, static_cast<char>(optopt_value)));
  }
  if (got == ':') return "option '--" + std::string(LongOption(optopt_value)->name) + "' requires an argument";
  if (optopt_value != 0 && LongOption(optopt_value) != nullptr && word.size() > 2) {
    return "option '--" + std::string(LongOption(optopt_value)->name) + "' doesn't allow an argument";
  }
  if (optopt_value != 0) return "invalid option -- " + Quoted(std::string(1, static_cast<char>(optopt_value)));
  const std::vector<std::string_view> names = Abbreviated(word);
  if (names.size() < 2) return "unrecognized option " + Quoted(word);
  std::string text = "option " + Quoted(word.substr(0, word.find('='))) + " is ambiguous; possibilities:";
  for (std::string_view name : names) text.append(" '--").append(name).append("'");
  return text;
}

std::string TryHelp() { return "Try '" + std::string(kCheckProgram) + " --help' for more information.\n"; }

CheckCommand Error(std::string text) {
  CheckCommand command;
  command.action = CheckCommand::Action::kError;
  command.message = DiagnosticLine(kCheckProgram, Failure{std::move(text), std::nullopt}) + TryHelp();
  return command;
}

// The tool names for --help, two columns in, on lines of at most 80.
std::string WrappedToolList() {
  constexpr std::size_t kWidth = 80;
  std::string list = "  ";
  std::size_t line_start = 0;
  for (std::string_view name : CheckToolNames()) {
    if (list.size() > line_start + 2 && list.size() + 1 + name.size() - line_start > kWidth) {
      line_start = list.size() + 1;
      list.append("\n  ");
    } else if (list.size() > line_start + 2) {
      list.push_back(' ');
    }
    list.append(name);
  }
  return list;
}

CheckCommand BadTool(std::string_view value) {
  std::string quoted_names;
  for (std::string_view name : CheckToolNames()) {
    quoted_names.append(quoted_names.empty() ? "" : ", ").append("'").append(name).append("'");
  }
  return Error("invalid argument " + Quoted(value) + " for '--tool'\nValid arguments are: " + quoted_names);
}

// The count -j takes: decimal digits alone, as many as fit in 32 bits;
// more files than that are never open at once.
std::optional<CheckCommand> ParseJobs(std::string_view text, CheckSettings& settings) {
  const std::string said = "invalid number of jobs: " + Quoted(text);
  std::uint32_t jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  const bool digits =
      !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return Error(said);
  if (error == std::errc::result_out_of_range) return Error(said + ": " + ErrnoFailure(EOVERFLOW).reason);
  if (error != std::errc() || end != text.data() + text.size()) return Error(said);
  settings.jobs = jobs;
  return std::nullopt;
}

}  // namespace

CheckCommand ParseCheckCommand(std::span<const std::string_view> args) {
  // getopt wants a vector of its own that it may permute, headed by a
  // program name.
  std::vector<std::string> words = {std::string(kCheckProgram)};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  CheckCommand command;
  CheckSettings& settings = command.settings;
  optind = 0;  // a fresh scan, for every call
  opterr = 0;
  for (;;) {
    const int got = getopt_long_only(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (got == -1) break;
    switch (got) {
      case 'c': break;  // verifying is all this program does
      case 'h': command.action = CheckCommand::Action::kHelp; return command;
      case 'j':
        if (std::optional<CheckCommand> error = ParseJobs(optarg, settings)) return *error;
        break;
      case 'w': settings.verbosity = Verbosity::kWarn; break;
      case kIgnoreMissing: settings.ignore_missing = true; break;
      case kQuiet: settings.verbosity = Verbosity::kQuiet; break;
      case kStatus: settings.verbosity = Verbosity::kStatus; break;
      case kStrict: settings.strict = true; break;
      case kVersion: command.action = CheckCommand::Action::kVersion; return command;
      case kTool: {
        std::optional<AlgorithmSet> forced = ToolAlgorithms(optarg);
        if (!forced) return BadTool(optarg);
        settings.forced = *forced;
        break;
      }
      default: return Error(OptionError(got, optopt, argv[static_cast<std::size_t>(optind) - 1]));
    }
  }
  for (int i = optind; i < argc; ++i) settings.lists.emplace_back(argv[static_cast<std::size_t>(i)]);
  return command;
}

std::vector<std::string_view> CheckToolNames() {
  std::vector<std::string_view> names;
  for (const CheckTool& tool : CheckTools()) names.push_back(tool.name);
  return names;
}

std::string CheckVersionText() { return std::string(kCheckProgram) + " (ninesum) " NINESUM_VERSION "\n"; }

std::string CheckHelpText() {
  return "Usage: " + std::string(kCheckProgram) + " [OPTION]... [LIST]...\n" +
         "Verify checksum lists: digest each file a LIST names and compare it with the\n"
         "digest the line gives. With no LIST, or when LIST is -, read standard input.\n"
         "A line naming the file - digests standard input.\n"
         "\n"
         "  -c, --check           accepted and ignored: verifying is all this program does\n"
         "      --ignore-missing  don't fail or report status for missing files\n"
         "  -j, --jobs=N          read at most N files at once (0, the default: automatic)\n"
         "      --quiet           don't print OK for each successfully verified file\n"
         "      --status          don't output anything, status code shows success\n"
         "      --strict          exit non-zero for improperly formatted checksum lines\n"
         "      --tool=TOOL       read untagged lines as TOOL's only\n"
         "  -w, --warn            warn about improperly formatted checksum lines\n"
         "  -h, --help            display this help and exit\n"
         "      --version         output version information and exit\n"
         "\n"
         "The last of --quiet, --status and --warn wins. Options may stand anywhere;\n"
         "-- ends them. TOOL is one of:\n" +
         WrappedToolList() +
         "\n"
         "Without --tool, an untagged line is tried with the likeliest algorithm of its\n"
         "length first (from earlier lines, then from the list's name), and with the\n"
         "others only where that one does not match.\n"
         "\n"
         "Exit status:\n"
         "  0  every line verified\n"
         "  1  a file did not match or could not be read, no line was well formed,\n"
         "     or output failed (with --strict, also a malformed line)\n"
         "  2  the command line was malformed\n"
         "\n"
         "Full documentation: man ninesum-check\n";
}
