// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Process set-up done before anything else runs.
#pragma once

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that
// reads of a closed standard input see end of file and writes to a closed
// output vanish instead of landing in some file opened later. False when
// that cannot be done.
[[nodiscard]] bool OpenStandardDescriptors();

// Puts SIGPIPE back to its default action and unblocks it: a reader that
// has gone away ends the process, also when the parent ignored the signal.
void RestoreBrokenPipeSignal();
