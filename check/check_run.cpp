// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/check_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "digest/digest.h"

namespace {

RunStatus CheckOneList(const std::string& list, const CheckSettings& settings) {
  RunStatus status;
  if (list == "-") return VerifyList(STDIN_FILENO, "standard input", settings);
  // Taken exactly as given, never expanded.
  int fd;
  do {
    fd = open(list.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    Report(status, kCheckProgram, ErrnoFailure(errno, list));
    return status;
  }
  status = VerifyList(fd, list, settings);
  close(fd);
  return status;
}

}  // namespace

RunStatus CheckLists(std::span<const std::string> lists, const CheckSettings& settings) {
  RunStatus status;
  // Before any list is opened: the library reads files of its own as it
  // starts, and with one spare descriptor it must find that one free.
  if (Status started = StartDigests(settings.forced != nullptr ? *settings.forced : ToolNames.front()); !started) {
    Report(status, kCheckProgram, started.failure());
    return status;
  }
  if (lists.empty()) return CheckOneList("-", settings);
  for (const std::string& list : lists) Merge(status, CheckOneList(list, settings));
  return status;
}
