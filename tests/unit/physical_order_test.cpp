// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The physical order of files: FIEMAP's first extent where the file system
// has one, the inode number where it has none, and the sort over both.
// The extents are checked against FIBMAP, the older interface that maps a
// file's first block, where this file system and these privileges allow
// it.
#include "check/physical_order.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = DiskPlace::Kind;

std::uint64_t InodeOf(int fd) {
  struct stat st;
  EXPECT_EQ(fstat(fd, &st), 0);
  return st.st_ino;
}

// The physical byte offset of the file's first block through FIBMAP, or
// nullopt where the file system or the privileges do not allow it.
std::optional<std::uint64_t> FirstBlockByFibmap(int fd) {
  int block = 0;
  int block_size = 0;
  if (ioctl(fd, FIGETBSZ, &block_size) != 0 || ioctl(fd, FIBMAP, &block) != 0 || block == 0) return std::nullopt;
  return static_cast<std::uint64_t>(block) * static_cast<std::uint64_t>(block_size);
}

class PlacedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ninesum-place-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // A file of `bytes` bytes, written out to the disk so that its extents
  // have their place.
  std::string Make(const std::string& name, std::size_t bytes) {
    const std::string path = root_ + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0);
    const std::string data(bytes, 'x');
    EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    EXPECT_EQ(fsync(fd), 0);
    close(fd);
    return path;
  }

  std::string root_;
};

TEST(Places, WithoutExtentsTheInodeNumberStandsIn) {
  // A memfd lies in memory (no FIEMAP), and so does a pipe.
  const int memfd = memfd_create("place", MFD_CLOEXEC);
  ASSERT_GE(memfd, 0);
  ASSERT_EQ(write(memfd, "data", 4), 4);
  EXPECT_EQ(PlaceOf(memfd), (DiskPlace{Kind::kInode, InodeOf(memfd)}));
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  EXPECT_EQ(PlaceOf(pipe_ends[0]), (DiskPlace{Kind::kInode, InodeOf(pipe_ends[0])}));
  close(memfd);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
  EXPECT_EQ(PlaceOf(-1), DiskPlace{});
  EXPECT_EQ(PlaceOfPath("/nonexistent/ninesum"), DiskPlace{});
}

TEST_F(PlacedFiles, AnEmptyFileHasNoExtentAndAFullOneTheOffsetOfItsFirstBlock) {
  const std::string empty = Make("empty", 0);
  const std::string full = Make("full", 64 * 1024);
  const int fd = open(full.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const DiskPlace place = PlaceOf(fd);
  const std::optional<std::uint64_t> fibmap = FirstBlockByFibmap(fd);
  const std::uint64_t inode = InodeOf(fd);
  close(fd);
  struct stat st;
  ASSERT_EQ(stat(empty.c_str(), &st), 0);
  EXPECT_EQ(PlaceOfPath(empty), (DiskPlace{Kind::kInode, st.st_ino}));
  if (place.kind == Kind::kInode) {
    EXPECT_EQ(place.value, inode);
    GTEST_SKIP() << root_ << " is on a file system without FIEMAP: only the fallback was tested";
  }
  ASSERT_EQ(place.kind, Kind::kExtent);
  EXPECT_EQ(PlaceOfPath(full), place);
  if (!fibmap) GTEST_SKIP() << "FIBMAP is not allowed here: the offset was not cross-checked";
  EXPECT_EQ(place.value, *fibmap);
}

TEST(Places, KeysSortByKindThenValueThenListOrder) {
  const DiskPlace places[] = {
      {Kind::kExtent, 4096 * 100},  // 0
      {Kind::kInode, 12},           // 1
      {Kind::kExtent, 4096},        // 2
      {},                           // 3: missing
      {Kind::kInode, 5},            // 4
      {Kind::kExtent, 4096},        // 5: the same place as 2
      {Kind::kExtent, ~0ull},       // 6: clipped, still after every other extent
      {Kind::kInode, ~0ull},        // 7: clipped, still before every extent
  };
  std::vector<PlaceRecord> records;
  for (std::uint32_t i = 0; i < std::size(places); ++i) records.push_back({PlaceKey(places[i]), i});
  std::reverse(records.begin(), records.end());
  SortByPlace(records);
  std::vector<std::uint32_t> order;
  for (const PlaceRecord& record : records) order.push_back(record.index);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 4, 1, 7, 2, 5, 0, 6}));
}

TEST_F(PlacedFiles, PathsAndDescriptorsComeBackInTheOrderOfTheirFirstBlocks) {
  std::vector<std::string> paths;
  for (const char* name : {"f0", "f1", "f2", "f3", "f4", "f5"}) paths.push_back(Make(name, 8192 * (paths.size() + 1)));
  std::vector<int> fds;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_fibmap;
  for (std::uint32_t i = 0; i < paths.size(); ++i) {
    fds.push_back(open(paths[i].c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_GE(fds.back(), 0);
    if (std::optional<std::uint64_t> offset = FirstBlockByFibmap(fds.back())) by_fibmap.emplace_back(*offset, i);
  }
  const std::vector<std::uint32_t> by_descriptor = PhysicalOrder(fds);
  for (int fd : fds) close(fd);
  // A missing file and an empty one lead, in that order.
  paths.push_back(root_ + "/missing");
  paths.push_back(Make("empty", 0));
  const std::vector<std::uint32_t> by_path = PhysicalOrder(paths);
  ASSERT_EQ(by_path.size(), 8u);
  EXPECT_EQ(by_path[0], 6u);
  EXPECT_EQ(by_path[1], 7u);
  EXPECT_EQ(std::vector<std::uint32_t>(by_path.begin() + 2, by_path.end()), by_descriptor);
  if (by_fibmap.size() != 6) GTEST_SKIP() << "FIBMAP is not available here: the order was not cross-checked";
  std::sort(by_fibmap.begin(), by_fibmap.end());
  std::vector<std::uint32_t> expected;
  for (const auto& [offset, index] : by_fibmap) expected.push_back(index);
  EXPECT_EQ(by_descriptor, expected);
}

}  // namespace
