// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The order in which a disk holds files: read in that order, a spinning
// disk's head sweeps across them once instead of jumping back and forth.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Where a file's data lies on its device, as far as can be told.
struct DiskPlace {
  enum class Kind : std::uint8_t {
    kNone,    // no file to read: missing, or not to be opened
    kInode,   // no extent to go by (an empty file, a file system without
              // FIEMAP, data not yet written out): its inode number
    kExtent,  // the physical byte offset of its first extent
  };
  Kind kind = Kind::kNone;
  std::uint64_t value = 0;

  bool operator==(const DiskPlace&) const = default;
};

// The place of the open file `fd`: its first extent's physical offset
// (FS_IOC_FIEMAP), else its inode number (fstat), else kNone.
DiskPlace PlaceOf(int fd);

// The place of the file at `path`, opened only for the look-up; what is not
// a regular file is not opened and goes by its inode number.
DiskPlace PlaceOfPath(const std::string& path);

// A small record per file waiting to be read, 16 bytes, so that a window of
// tens of thousands of lines takes well under a MiB: the key PlaceKey gives
// and the file's index in its list.
struct PlaceRecord {
  std::uint64_t key;
  std::uint32_t index;
};

// A key that sorts places as they should be read: first what needs no read
// (kNone, failing at once), then what has no extent (by inode number, which
// on most file systems grows with the place of the inode), then extents by
// their offset. Comparing inode numbers with offsets would mean nothing, so
// the kinds are kept apart in the top two bits.
std::uint64_t PlaceKey(DiskPlace place);

// Sorts `records` in place by key, equal keys in index order.
void SortByPlace(std::span<PlaceRecord> records);

// The indices of `fds`, or of `paths`, in the order to read them. The paths
// are looked up in inode order (stat first), since on a cold disk the
// look-ups cost seeks of their own.
std::vector<std::uint32_t> PhysicalOrder(std::span<const int> fds);
std::vector<std::uint32_t> PhysicalOrder(std::span<const std::string> paths);
