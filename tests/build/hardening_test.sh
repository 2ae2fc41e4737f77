#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
# Proves the product's hardening from the executable and the commands that
# compiled it. hardening-check cannot: on a static PIE it reports "PIE: no"
# and "Stack protected: no", since glibc's own __stack_chk_fail is linked in
# either way.
#
# Usage: hardening_test.sh EXECUTABLE COMPILE_COMMANDS_JSON SOURCE_DIR static|dynamic
# Exit status: 0 hardened, 1 not, 77 skipped (set by the caller for builds
# that are not meant to be hardened).
set -euo pipefail
exe=$1 commands=$2 source_dir=$3 linkage=$4

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

header=$(readelf -h -- "$exe")
segments=$(readelf -lW -- "$exe")
dynamic=$(readelf -dW -- "$exe")

# PIE: a position-independent executable is an ELF of type DYN that the
# dynamic section marks as PIE (a shared library is DYN too, but not PIE).
if grep -Eq '^ *Type: +DYN ' <<<"$header"; then pass "ELF type DYN"; else fail "ELF type is not DYN: $(grep Type: <<<"$header")"; fi
if grep -Eq '\(FLAGS_1\) .*\bPIE\b' <<<"$dynamic"; then pass "FLAGS_1 PIE"; else fail "no PIE in FLAGS_1"; fi

# Full RELRO: the segment that turns read-only after relocation, and every
# relocation done at start (BIND_NOW), so that the GOT can be in it.
if grep -Eq '^ *GNU_RELRO ' <<<"$segments"; then pass "GNU_RELRO segment"; else fail "no GNU_RELRO segment"; fi
if grep -Eq '\(FLAGS\) .*\bBIND_NOW\b|\(FLAGS_1\) .*\bNOW\b|\(BIND_NOW\)' <<<"$dynamic"; then
  pass "BIND_NOW"
else
  fail "no BIND_NOW in the dynamic section"
fi

# The static build loads nothing at run time.
if [[ $linkage == static ]]; then
  if grep -Eq '^ *INTERP ' <<<"$segments"; then fail "static build has a program interpreter"; else pass "no program interpreter"; fi
  if grep -q '(NEEDED)' <<<"$dynamic"; then fail "static build needs shared libraries: $(grep '(NEEDED)' <<<"$dynamic")"; else pass "no shared libraries needed"; fi
fi

# The stack protector and _FORTIFY_SOURCE, from each compile command of the
# product's own sources: what the compiler was told, with the last word on
# each setting winning, as it does for the compiler.
python3 - "$commands" "$source_dir" <<'PY' || failures=$((failures + 1))
import json, os, shlex, sys

commands, source_dir = sys.argv[1], os.path.realpath(sys.argv[2])
product_dirs = [os.path.join(source_dir, d) + os.sep for d in ("cmd", "digest", "install")]
bad, seen = [], 0
for entry in json.load(open(commands)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if not any(path.startswith(d) for d in product_dirs):
        continue
    seen += 1
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    protector = optimise = fortify = None
    for w in words:
        if w.startswith("-fstack-protector") or w == "-fno-stack-protector":
            protector = w
        elif w.startswith("-O"):
            optimise = w
        elif w.startswith("-D_FORTIFY_SOURCE="):
            fortify = w.split("=", 1)[1]
        elif w == "-U_FORTIFY_SOURCE":
            fortify = None
    problems = []
    if protector not in ("-fstack-protector-strong", "-fstack-protector-all"):
        problems.append(f"stack protector {protector}")
    if fortify not in ("1", "2", "3"):
        problems.append("no _FORTIFY_SOURCE")
    if optimise in (None, "-O0"):
        problems.append(f"_FORTIFY_SOURCE without optimisation ({optimise})")
    if problems:
        bad.append(os.path.relpath(path, source_dir) + ": " + ", ".join(problems))
if seen == 0:
    sys.exit("FAIL: no compile command for the product's sources in " + commands)
for line in bad:
    print("FAIL:", line)
if bad:
    sys.exit(1)
print(f"ok: stack protector and _FORTIFY_SOURCE in all {seen} compile commands of the product")
PY

exit $((failures > 0))
