// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/check_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/startup.h"
#include "check/verify_list.h"
#include "digest/digest.h"

namespace {

RunStatus CheckOneList(const std::string& list, const CheckSettings& settings) {
  RunStatus status;
  if (list == "-") {
    // Closed, not empty: there is no list to read.
    if (ClosedAtStart(STDIN_FILENO)) {
      Report(status, kCheckProgram, ErrnoFailure(EBADF, "standard input"));
      return status;
    }
    return VerifyList({STDIN_FILENO, "standard input", true}, settings);
  }
  // Taken exactly as given, never expanded.
  int fd;
  do {
    fd = open(list.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    Report(status, kCheckProgram, ErrnoFailure(errno, list));
    return status;
  }
  status = VerifyList({fd, list, false}, settings);
  close(fd);
  return status;
}

// Writes `text` to standard output; the exit status.
int Print(std::string_view text) {
  RunStatus status;
  WriteLine(status, text);
  return FinishRun(status, kCheckProgram);
}

}  // namespace

RunStatus CheckLists(const CheckSettings& settings) {
  RunStatus status;
  // Before any list is opened: the library reads files of its own as it
  // starts, and with one spare descriptor it must find that one free.
  if (Status started = StartDigests(ToolNames.front(), kCheckProgram); !started) {
    Report(status, kCheckProgram, started.failure());
    return status;
  }
  if (settings.lists.empty()) return CheckOneList("-", settings);
  for (const std::string& list : settings.lists) Merge(status, CheckOneList(list, settings));
  return status;
}

int RunCheck(std::string_view /*program*/, std::span<const std::string_view> args) {
  const CheckCommand command = ParseCheckCommand(args);
  switch (command.action) {
    case CheckCommand::Action::kHelp: return Print(CheckHelpText());
    case CheckCommand::Action::kVersion: return Print(CheckVersionText());
    case CheckCommand::Action::kError: WriteDiagnostic(command.message); return 2;
    case CheckCommand::Action::kRun: break;
  }
  RunStatus status = CheckLists(command.settings);
  // Under --status nothing is written: a closed standard output loses nothing.
  return FinishRun(status, kCheckProgram);
}
