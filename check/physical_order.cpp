// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/physical_order.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <optional>

#include "base/descriptor.h"

namespace {

// The 8-byte key and 4-byte index leave 4 bytes of padding, so one more 32-bit field would fit,
// but a 64-bit one would break this.
static_assert(sizeof(PlaceRecord) == 16, "a record per waiting line stays small");

constexpr int kKindShift = 62;
// The low 62 bits hold the value; the two above them hold the kind, which has room for four kinds.
constexpr std::uint64_t kValueMask = (std::uint64_t{1} << kKindShift) - 1;

// Extents whose offset the file system does not know yet: data still in
// the page cache, not written out.
constexpr std::uint32_t kNoOffsetYet = FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DELALLOC;

// The first extent's physical offset, where the file system tells it.
std::optional<std::uint64_t> FirstExtent(int fd) {
  // A fiemap header followed by room for the one extent asked for.
  alignas(struct fiemap) unsigned char request[sizeof(struct fiemap) + sizeof(struct fiemap_extent)] = {};
  auto* map = new (request) fiemap;  // zeroed already, with the buffer
  map->fm_start = 0;
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_extent_count = 1;
  // Success with no extent mapped, as for an empty file, must not pass for an extent at offset 0.
  if (ioctl(fd, FS_IOC_FIEMAP, map) != 0 || map->fm_mapped_extents == 0) return std::nullopt;
  const struct fiemap_extent& first = map->fm_extents[0];
  if ((first.fe_flags & kNoOffsetYet) != 0) return std::nullopt;
  return first.fe_physical;
}

DiskPlace InodePlace(const struct stat& st) { return {DiskPlace::Kind::kInode, static_cast<std::uint64_t>(st.st_ino)}; }

// Sorts the caller's records in place. Keys 30, 10, 20 at indices 0, 1, 2 give the order 1, 2, 0.
std::vector<std::uint32_t> OrderOf(std::vector<PlaceRecord>& records) {
  SortByPlace(records);
  std::vector<std::uint32_t> order;
  order.reserve(records.size());
  for (const PlaceRecord& record : records) order.push_back(record.index);
  return order;
}

}  // namespace

DiskPlace PlaceOf(int fd) {
  if (std::optional<std::uint64_t> offset = FirstExtent(fd)) return {DiskPlace::Kind::kExtent, *offset};
  struct stat st;
  if (fstat(fd, &st) != 0) return {};
  return InodePlace(st);
}

DiskPlace PlaceOfPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return {};
  // Asked before the open, since merely opening a FIFO or a device can block or have side effects.
  if (!S_ISREG(st.st_mode)) return InodePlace(st);
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return InodePlace(st);
  FileCloser closer(fd);
  if (std::optional<std::uint64_t> offset = FirstExtent(fd)) return {DiskPlace::Kind::kExtent, *offset};
  return InodePlace(st);
}

std::uint64_t PlaceKey(DiskPlace place) {
  // Clamped so that a huge value can't spill into the kind bits. Inode 5 becomes 2^62 + 5, and an
  // extent at 4096 becomes 2^63 + 4096, after every inode.
  return (static_cast<std::uint64_t>(place.kind) << kKindShift) | std::min(place.value, kValueMask);
}

void SortByPlace(std::span<PlaceRecord> records) {
  std::sort(records.begin(), records.end(), [](const PlaceRecord& a, const PlaceRecord& b) {
    // std::sort isn't stable, so the index settles equal keys, such as two hard links to one file.
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  });
}

std::vector<std::uint32_t> PhysicalOrder(std::span<const int> fds) {
  std::vector<PlaceRecord> records;
  records.reserve(fds.size());
  for (std::size_t i = 0; i < fds.size(); ++i) {
    records.push_back({PlaceKey(PlaceOf(fds[i])), static_cast<std::uint32_t>(i)});
  }
  return OrderOf(records);
}

std::vector<std::uint32_t> PhysicalOrder(std::span<const std::string> paths) {
  // First every inode, then the extents in inode order.
  std::vector<PlaceRecord> records;
  records.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    struct stat st;
    const DiskPlace place = stat(paths[i].c_str(), &st) == 0 ? InodePlace(st) : DiskPlace{};
    records.push_back({PlaceKey(place), static_cast<std::uint32_t>(i)});
  }
  SortByPlace(records);
  for (PlaceRecord& record : records) {
    // A failed stat left key 0, which already sorts first; no second look-up is spent on it.
    if (record.key >> kKindShift == static_cast<std::uint64_t>(DiskPlace::Kind::kNone)) continue;
    // After the sort a record's position is no longer its place in the list, so the path is found
    // through its index. Overwriting keys here doesn't disturb the walk, as the records are sorted
    // again only afterwards.
    record.key = PlaceKey(PlaceOfPath(paths[record.index]));
  }
  return OrderOf(records);
}
