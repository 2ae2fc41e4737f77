// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// What kind of storage a file lies on: whether the device behind its
// st_dev spins, so that a reader can keep a disk's head from jumping
// between files. The kernel tells it in sysfs, under /sys/dev/block.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

// The sysfs a running system has.
inline constexpr const char* kSystemSysfs = "/sys";

// Whether the device `device` (a file's st_dev) keeps its data on rotating
// platters, as the sysfs at `sysfs` tells it: a partition by its disk, a
// device-mapper or md device by its members (spinning when any one of them
// does), any other device, a loop device among them, by its own flag. A
// file system with no block device of its own (major number 0: NFS, FUSE,
// tmpfs, overlay, btrfs) counts as not spinning, and so does a device that
// sysfs does not describe or describes in a way not understood: not
// spinning is the guess that costs least where it is wrong.
bool DeviceIsRotational(dev_t device, const std::string& sysfs = kSystemSysfs);

// The same, asked once per device: a list's files lie on a handful of
// devices at most, and sysfs is read only for the first file of each. For
// one thread at a time.
class RotationalCache {
 public:
  explicit RotationalCache(std::string sysfs = kSystemSysfs) : sysfs_(std::move(sysfs)) {}

  bool IsRotational(dev_t device);

 private:
  std::string sysfs_;
  std::vector<std::pair<dev_t, bool>> known_;
};
