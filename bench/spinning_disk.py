#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Copyright 2026 the ninesum authors
"""A simulated spinning disk: a FUSE file system that serves one backing
file as disk.img and makes each read wait as a single-head 7200 rpm disk
would. A read that starts where the last one ended costs its transfer at
150 MB/s; any other first moves the head: 2 ms + 8 ms x sqrt(distance /
disk size), and half a turn (4.17 ms) for the sector to come round. One
request is served at a time, in arrival order (no command queueing), which
is harsher on many readers than a real drive that reorders its queue.

Writes cost nothing and leave the head where it was: only reads are
measured. The file "stats" beside disk.img reads as the counts so far:
"seeks N", "reads N", "bytes N" and "busy_ms N" (the time the disk spent
on reads), one a line; the same counts go to standard error at unmount.

Usage: spinning_disk.py BACKING_FILE MOUNTPOINT   (as root; runs until
unmounted). Needs python3-fusepy."""
import errno
import math
import os
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

TRANSFER_BYTES_PER_SECOND = 150e6
SEEK_BASE = 0.002
SEEK_FULL_STROKE = 0.008
HALF_TURN = 0.5 * 60 / 7200  # 4.17 ms


class SpinningDisk(Operations):
    use_ns = True

    def __init__(self, backing):
        self.fd = os.open(backing, os.O_RDWR)
        self.size = os.fstat(self.fd).st_size
        self.head = 0  # where the last read ended
        self.seeks = self.reads = self.bytes = 0
        self.busy = 0.0
        self.started = time.time_ns()

    def stats(self):
        return (f"seeks {self.seeks}\nreads {self.reads}\nbytes {self.bytes}\n"
                f"busy_ms {round(self.busy * 1000)}\n").encode()

    def cost(self, offset, length):
        seconds = length / TRANSFER_BYTES_PER_SECOND
        if offset != self.head:
            self.seeks += 1
            distance = abs(offset - self.head) / max(self.size, 1)
            seconds += SEEK_BASE + SEEK_FULL_STROKE * math.sqrt(distance) + HALF_TURN
        return seconds

    def getattr(self, path, fh=None):
        now = self.started
        times = {"st_atime": now, "st_mtime": now, "st_ctime": now}
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, **times)
        if path == "/disk.img":
            return dict(st_mode=stat.S_IFREG | 0o600, st_nlink=1, st_size=self.size, **times)
        if path == "/stats":
            return dict(st_mode=stat.S_IFREG | 0o444, st_nlink=1, st_size=len(self.stats()), **times)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "disk.img", "stats"]

    def open(self, path, flags):
        if path not in ("/disk.img", "/stats"):
            raise FuseOSError(errno.ENOENT)
        return 0

    def read(self, path, size, offset, fh):
        if path == "/stats":
            return self.stats()[offset:offset + size]
        arrived = time.monotonic()
        data = os.pread(self.fd, size, offset)
        seconds = self.cost(offset, len(data))
        # The time spent here so far counts towards the wait.
        time.sleep(max(0.0, arrived + seconds - time.monotonic()))
        self.busy += seconds
        self.reads += 1
        self.bytes += len(data)
        self.head = offset + len(data)
        return data

    def write(self, path, data, offset, fh):
        if path != "/disk.img":
            raise FuseOSError(errno.EACCES)
        return os.pwrite(self.fd, data, offset)

    def truncate(self, path, length, fh=None):
        raise FuseOSError(errno.EPERM)

    def fsync(self, path, datasync, fh):
        os.fsync(self.fd)
        return 0

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        return 0


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    disk = SpinningDisk(sys.argv[1])
    # nothreads: one request at a time, in the order the kernel queued
    # them. direct_io: no page cache of the image itself, so that every
    # read of the loop device above reaches the disk. big_writes: filling
    # the disk in 128 KiB writes rather than 4 KiB ones.
    FUSE(disk, sys.argv[2], foreground=True, nothreads=True, direct_io=True, big_writes=True,
         fsname="spinning_disk")
    sys.stderr.write("spinning_disk: " + disk.stats().decode().replace("\n", "; ") + "\n")


if __name__ == "__main__":
    main()
