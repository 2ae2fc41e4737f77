#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# On a spinning disk the verifier must read the way coreutils does, file
# after file, not many files at once with the head jumping between them.
# The simulated disk of bench/spinning_disk.sh counts its seeks, so this
# holds without timing anything: verifying 8 files of 16 MiB from a cold
# cache may cost at most 8 seeks more than `sha256sum -c` on the same list
# (a look at each file's start that set off the disk's read-ahead cost 13
# more; reading the files side by side, hundreds).
#
# Skipped (exit 77) where the disk cannot be made: not root, no FUSE, no
# loop devices, no python3-fusepy.
# Usage: spinning_seeks_test.sh path/to/ninesum-check
set -euo pipefail

checker=$(readlink -f -- "$1")
disk=$(cd "$(dirname "$0")/../../bench" && pwd)/spinning_disk.sh
readonly files=8 file_mib=16 slack=8

if ! reason=$("$disk" check); then
  echo "SKIPPED: no simulated spinning disk here: $reason"
  exit 77
fi
sha256sum=$(command -v sha256sum) || { echo "SKIPPED: no sha256sum"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ninesum-spinning.XXXXXX")
trap '"$disk" down "$work/spin"; rm -rf -- "$work"' EXIT
trap 'exit 130' INT TERM
mnt=$("$disk" up "$work/spin" $((files * file_mib + 128)))

# Written one after the other on a fresh file system: in disk order.
for ((i = 0; i < files; i++)); do head -c $((file_mib << 20)) /dev/urandom >"$mnt/big$i"; done
(cd "$mnt" && "$sha256sum" big*) >"$mnt/SHA256SUMS"

# The seeks that verifying the list costs, from a cold cache.
seeks_of() {
  "$disk" cold "$work/spin"
  local before after
  before=$("$disk" seeks "$work/spin")
  (cd "$mnt" && "$@" SHA256SUMS >/dev/null) || { echo "FAILED: $* did not verify the list" >&2; exit 1; }
  after=$("$disk" seeks "$work/spin")
  echo $((after - before))
}

coreutils=$(seeks_of "$sha256sum" -c)
ours=$(seeks_of "$checker")
limit=$((coreutils + slack))
echo "seeks verifying $files files of $file_mib MiB: sha256sum -c $coreutils, ninesum-check $ours (at most $limit)"
if ((ours > limit)); then
  echo "FAILED: ninesum-check made the simulated disk seek $ours times, sha256sum -c $coreutils times"
  exit 1
fi
