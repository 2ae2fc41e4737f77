#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# Installs with apt-get whichever Debian packages are missing: those needed
# to build ninesum, and with --tests also those the test suite needs.
# With nothing missing it does nothing at all. The README lists the same
# packages; this file is where they are kept.
# Usage: deps.sh [--tests]
set -euo pipefail

build_packages=(cmake ninja-build g++ pkg-config libgcrypt20-dev libutf8proc-dev libxxhash-dev)
# clang and its runtime: the sanitizer and fuzz build; clang-format: the
# formatting check; file and dpkg-dev: CPack's dependency list for the
# Debian package; rhash and b3sum: checkers whose lists the verifier is
# held against, and with xxhash (xxhsum) and cksfv the producers of the
# lists the end-to-end tests read; libb2-dev: the reference BLAKE2b that
# the fuzz target holds digest/blake2b to; python3-fusepy and e2fsprogs:
# the simulated spinning disk of bench/spinning_disk.sh, for the seek test
# and the benchmark's rows.
test_packages=(libgtest-dev clang libclang-rt-14-dev clang-format python3 openssl groff-base xxhash cksfv libb2-dev
               man-db file dpkg-dev lintian rhash python3-fusepy e2fsprogs b3sum)

packages=("${build_packages[@]}")
case ${1:-} in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  [[ $(dpkg-query -W -f '${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

if [[ $(id -u) == 0 ]]; then
  run_as_root=()
elif command -v sudo >/dev/null; then
  run_as_root=(sudo)
else
  echo "deps.sh: these packages are missing: ${missing[*]}" >&2
  echo "deps.sh: not root and no sudo, so they cannot be installed from here; as root, run:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "installing: ${missing[*]}"
"${run_as_root[@]}" apt-get update -qq
"${run_as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
