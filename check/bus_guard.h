// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Touching a mapped page past the end of a file that shrank after it was
// mapped raises SIGBUS. Within a guarded call that signal is a failure of
// the call; anywhere else it keeps its usual action, so a real bus error
// still ends the process as it would have.
#pragma once

// Sets up the process-wide handler, once; false where it cannot be had,
// and then nothing may be touched that could raise SIGBUS.
bool ArmBusGuard() noexcept;

// Runs `work(context)` on this thread; false when a SIGBUS cut it short.
// A cut-short call is left where the fault struck, and nothing on its way
// is unwound: `work` must hold nothing that needs a destructor, and what
// it was writing (a digest's state) is to be dropped, never used again.
// ArmBusGuard must have succeeded first. Guarded calls do not nest.
bool RunGuarded(void (*work)(void* context), void* context) noexcept;
