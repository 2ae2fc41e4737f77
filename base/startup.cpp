// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/startup.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Set once, before any thread starts; read-only afterwards.
bool g_closed_at_start[3];

}  // namespace

bool OpenStandardDescriptors(ClosedOutput closed_output) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    g_closed_at_start[fd] = true;
    const bool fail_writes = fd == STDOUT_FILENO && closed_output == ClosedOutput::kFails;
    // open returns the lowest free descriptor, which is `fd` itself since
    // every lower one is open by now.
    int opened = open("/dev/null", fail_writes ? O_RDONLY : O_RDWR);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return false;
    }
  }
  return true;
}

void RestoreBrokenPipeSignal() {
  signal(SIGPIPE, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool ClosedAtStart(int fd) { return fd >= 0 && fd <= 2 && g_closed_at_start[fd]; }
