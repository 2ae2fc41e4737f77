// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Process set-up done before anything else runs.
#pragma once

// What a write to a standard output that was closed at start comes to.
enum class ClosedOutput {
  kVanishes,  // as to /dev/null
  kFails,     // EBADF, as if it were still closed: results must not be lost unsaid
};

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that
// reads of a closed standard input see end of file and nothing opened later
// lands on them; a closed standard output is opened for reading only under
// kFails, so that writes to it fail. False when that cannot be done.
[[nodiscard]] bool OpenStandardDescriptors(ClosedOutput closed_output);

// Whether descriptor `fd` (0, 1 or 2) was closed when the process started,
// before OpenStandardDescriptors put /dev/null there: a standard input that
// was closed is no input at all, not an empty one, for whoever must say so.
bool ClosedAtStart(int fd);

// Puts SIGPIPE back to its default action and unblocks it: a reader that
// has gone away ends the process, also when the parent ignored the signal.
void RestoreBrokenPipeSignal();
