#!/bin/sh
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
# Runs one fuzz target for a fixed count of inputs: new inputs go to a
# scratch directory so that the checked-in seed corpus stays as it is.
# Usage: run-fuzz.sh TARGET SEED_DIR WORK_DIR RUNS
set -eu
target=$1 seeds=$2 work=$3 runs=$4
rm -rf "$work" && mkdir -p "$work"
if [ -d "$seeds" ]; then
  exec "$target" -runs="$runs" -max_len=512 "$work" "$seeds"
fi
exec "$target" -runs="$runs" -max_len=512 "$work"
