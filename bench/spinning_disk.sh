#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
#
# A simulated spinning disk for the verifier's benchmarks and its seek
# test: an ext4 file system on a loop device that the kernel takes for a
# rotational disk (queue/rotational 1, mq-deadline, read_ahead_kb 128),
# whose backing file is served by bench/spinning_disk.py, a FUSE file
# system that makes each read wait as a 7200 rpm disk would and counts the
# seeks.
#
# Usage:
#   spinning_disk.sh check              says why the disk cannot be made here
#                                       (exit 1), or nothing (exit 0)
#   spinning_disk.sh up DIR [SIZE_MB]   makes it in the new directory DIR
#                                       (default 640 MiB); the file system is
#                                       mounted at DIR/disk, empty
#   spinning_disk.sh cold DIR           writes out what is pending, then
#                                       drops the page cache of the disk alone
#                                       (unmounted and mounted again)
#   spinning_disk.sh seeks DIR          the seeks so far (stats: DIR/fuse/stats)
#   spinning_disk.sh down DIR           takes it all down and removes DIR; also
#                                       after a set-up that stopped halfway
# Root only. Needs /dev/fuse, loop devices, mkfs.ext4, losetup and
# python3-fusepy (Debian's). The image lives in DIR, so DIR should be on a
# local file system with the room.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# Debian's interpreter, which has python3-fusepy: not a version manager's
# python3 that PATH may name first.
python=/usr/bin/python3

die() { echo "spinning_disk.sh: $*" >&2; exit 1; }

why_not() {
  [[ $(id -u) == 0 ]] || { echo "not root"; return; }
  [[ -c /dev/fuse ]] || { echo "no /dev/fuse"; return; }
  [[ -e /dev/loop-control ]] || { echo "no loop devices (/dev/loop-control)"; return; }
  command -v losetup >/dev/null || { echo "no losetup (util-linux)"; return; }
  command -v mkfs.ext4 >/dev/null || { echo "no mkfs.ext4 (e2fsprogs)"; return; }
  "$python" -c 'import fusepy' 2>/dev/null || { echo "no python3-fusepy (apt-get install python3-fusepy)"; return; }
  grep -qw fuse /proc/filesystems || { echo "the kernel has no FUSE"; return; }
}

# The state a set-up leaves in DIR, read back by the other commands.
state() { cat "$1/$2" 2>/dev/null || true; }

# Without the block bitmaps' prefetch, which ext4 starts in the background
# at each mount: its small reads would land, as seeks, inside whichever
# run comes first after a cold start, and make the seek counts vary.
mount_disk() { mount -t ext4 -o noatime,no_prefetch_block_bitmaps "$(state "$1" loop)" "$1/disk"; }

up() {
  local dir=$1 size_mb=${2:-640} loop name
  [[ ! -e $dir ]] || die "$dir exists already"
  mkdir -p "$dir/fuse" "$dir/disk"
  truncate -s "${size_mb}M" "$dir/backing.img"
  # Everything initialised now, so that no background writer of ext4's
  # moves the head during a run.
  mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$dir/backing.img"
  # In a session of its own, so that a Ctrl-C meant for the benchmark leaves
  # it serving until the file system above it is taken down.
  setsid "$python" "$here/spinning_disk.py" "$dir/backing.img" "$dir/fuse" </dev/null &>"$dir/daemon.log" &
  echo $! >"$dir/daemon"
  for _ in $(seq 100); do
    [[ -e $dir/fuse/disk.img ]] && break
    kill -0 "$(state "$dir" daemon)" 2>/dev/null || die "the FUSE daemon stopped: $(cat "$dir/daemon.log")"
    sleep 0.1
  done
  [[ -e $dir/fuse/disk.img ]] || die "the FUSE file system did not come up"
  loop=$(losetup --find --show "$dir/fuse/disk.img")
  echo "$loop" >"$dir/loop"
  name=$(basename "$loop")
  echo 1 >"/sys/block/$name/queue/rotational"
  echo mq-deadline >"/sys/block/$name/queue/scheduler"
  echo 128 >"/sys/block/$name/queue/read_ahead_kb"
  mount_disk "$dir"
  echo "$dir/disk"
}

cold() {
  local dir=$1
  sync -f "$dir/disk"
  umount "$dir/disk"
  mount_disk "$dir"
}

seeks() { sed -n 's/^seeks //p' "$1/fuse/stats"; }

# Each step is taken if its piece is there, so that a set-up stopped at any
# point comes down as far as it went.
down() {
  local dir=$1 loop daemon
  [[ -d $dir ]] || return 0
  if mountpoint -q "$dir/disk"; then
    umount "$dir/disk" || umount -l "$dir/disk"
  fi
  loop=$(state "$dir" loop)
  if [[ -n $loop ]] && losetup "$loop" >/dev/null 2>&1; then losetup -d "$loop"; fi
  if mountpoint -q "$dir/fuse"; then
    # The loop device lets go of its backing file asynchronously.
    for _ in $(seq 50); do umount "$dir/fuse" 2>/dev/null && break; sleep 0.1; done
    mountpoint -q "$dir/fuse" && umount -l "$dir/fuse"
  fi
  daemon=$(state "$dir" daemon)
  if [[ -n $daemon ]]; then
    for _ in $(seq 50); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
    kill "$daemon" 2>/dev/null || true
    [[ -s $dir/daemon.log ]] && cat "$dir/daemon.log" >&2
  fi
  rm -rf -- "$dir"
}

case ${1:-} in
  check)
    reason=$(why_not)
    [[ -z $reason ]] || { echo "$reason"; exit 1; }
    ;;
  up | cold | seeks | down)
    [[ $# -ge 2 ]] || die "usage: $0 $1 DIR"
    if [[ $1 == up ]]; then
      reason=$(why_not)
      [[ -z $reason ]] || die "cannot make a simulated disk here: $reason"
    fi
    "$@"
    ;;
  *)
    echo "usage: $0 check | up DIR [SIZE_MB] | cold DIR | seeks DIR | down DIR" >&2
    exit 2
    ;;
esac
