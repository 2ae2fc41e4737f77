// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// ninesum-check: verifies checksum lists that ninesum, coreutils, rhash
// and openssl write.
#include "base/program.h"
#include "check/check_options.h"
#include "check/check_run.h"

int main(int argc, char** argv) { return RunProgram(kCheckProgram, argc, argv, RunCheck, ClosedOutput::kFails); }
