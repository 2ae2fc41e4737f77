// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "base/descriptor.h"

namespace {

// Members of members: dm over md over partitions is three deep. The bound
// keeps a sysfs that loops (or a fake one) from recursing without end.
constexpr int kMaxDepth = 8;

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The flag in `path`: "1" spins, "0" does not; nullopt when it cannot be
// read.
std::optional<bool> ReadFlag(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  FileCloser closer(fd);
  std::array<char, 8> text{};
  Result<std::size_t> got = ReadSome(fd, text);
  if (!got || *got == 0) return std::nullopt;
  if (text[0] != '0' && text[0] != '1') return std::nullopt;
  return text[0] == '1';
}

// The names in the directory `path`, "." and ".." left out; empty when
// there is no such directory.
std::vector<std::string> Entries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

// `block` is a device's directory in sysfs (any path that leads to it).
// "X/.." is X's parent as the kernel resolves it: the parent of the
// directory a symbolic link X leads to, not of the link.
bool BlockIsRotational(const std::string& block, int depth) {
  if (depth > kMaxDepth) return false;
  // A partition has no queue of its own: its disk's is the one its reads
  // go through.
  if (Exists(block + "/partition")) return BlockIsRotational(block + "/..", depth + 1);
  // A stacked device (device-mapper, md) reads from its members.
  const std::string slaves = block + "/slaves";
  const std::vector<std::string> members = Entries(slaves);
  if (!members.empty()) {
    return std::any_of(members.begin(), members.end(),
                       [&](const std::string& member) { return BlockIsRotational(slaves + "/" + member, depth + 1); });
  }
  return ReadFlag(block + "/queue/rotational").value_or(false);
}

}  // namespace

bool DeviceIsRotational(dev_t device, const std::string& sysfs) {
  if (major(device) == 0) return false;
  const std::string block = sysfs + "/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
  return BlockIsRotational(block, 0);
}

bool RotationalCache::IsRotational(dev_t device) {
  for (const auto& [known, rotational] : known_) {
    if (known == device) return rotational;
  }
  const bool rotational = DeviceIsRotational(device, sysfs_);
  known_.emplace_back(device, rotational);
  return rotational;
}
