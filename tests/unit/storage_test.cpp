// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Whether a device spins, read from a fake sysfs laid out as the kernel
// lays out its own: /dev/block/MAJ:MIN as relative links into /devices,
// partitions as directories inside their disk's, and a stacked device's
// members as links in its slaves/ directory. The stacked devices' own
// flags say the opposite of their members', so that a lookup that stops
// at the device instead of following its members is caught.
#include "check/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FakeSysfs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/ninesum-sysfs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Two spinning disks, one of them partitioned, and one SSD.
    Disk("pci/block/sda", 8, 0, "1");
    Partition("pci/block/sda/sda1", 8, 1);
    Disk("pci/block/sdb", 8, 16, "1");
    Disk("pci/block/nvme0n1", 259, 0, "0");
    Partition("pci/block/nvme0n1/nvme0n1p2", 259, 2);
    // dm-0 over the partition sda1 and the SSD's partition: spins, as one
    // member does; dm-1 over the SSD alone does not; md0 over both disks.
    Disk("virtual/block/dm-0", 253, 0, "0");
    Member("virtual/block/dm-0", "../../../../pci/block/sda/sda1");
    Member("virtual/block/dm-0", "../../../../pci/block/nvme0n1/nvme0n1p2");
    Disk("virtual/block/dm-1", 253, 1, "1");
    Member("virtual/block/dm-1", "../../../../pci/block/nvme0n1");
    Disk("virtual/block/md0", 9, 0, "0");
    Member("virtual/block/md0", "../../../../pci/block/sda");
    Member("virtual/block/md0", "../../../../pci/block/sdb");
    // dm-2 stacked on dm-1: members of members.
    Disk("virtual/block/dm-2", 253, 2, "1");
    Member("virtual/block/dm-2", "../../dm-1");
    // Loop devices, with their own flags and an empty slaves/.
    Disk("virtual/block/loop0", 7, 0, "1");
    std::filesystem::create_directories(At("devices/virtual/block/loop0/slaves"));
    Disk("virtual/block/loop1", 7, 1, "0");
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string At(const std::string& path) const { return root_ + "/" + path; }

  void Write(const std::string& path, const std::string& text) { std::ofstream(At(path)) << text << "\n"; }

  void Link(const std::string& at, const std::string& target) {
    std::filesystem::create_directories(std::filesystem::path(At(at)).parent_path());
    ASSERT_EQ(symlink(target.c_str(), At(at).c_str()), 0) << at;
  }

  // A device's directory under devices/ and its link in dev/block/.
  void Device(const std::string& dir, unsigned maj, unsigned min) {
    std::filesystem::create_directories(At("devices/" + dir));
    Write("devices/" + dir + "/dev", std::to_string(maj) + ":" + std::to_string(min));
    Link("dev/block/" + std::to_string(maj) + ":" + std::to_string(min), "../../devices/" + dir);
  }

  void Disk(const std::string& dir, unsigned maj, unsigned min, const std::string& rotational) {
    Device(dir, maj, min);
    std::filesystem::create_directories(At("devices/" + dir + "/queue"));
    Write("devices/" + dir + "/queue/rotational", rotational);
  }

  void Partition(const std::string& dir, unsigned maj, unsigned min) {
    Device(dir, maj, min);
    Write("devices/" + dir + "/partition", "1");
  }

  void Member(const std::string& stacked, const std::string& target) {
    const std::string name = std::filesystem::path(target).filename();
    Link("devices/" + stacked + "/slaves/" + name, target);
  }

  std::string root_;
};

TEST_F(FakeSysfs, EachKindOfDeviceAnswersThroughWhatItReadsFrom) {
  struct Case {
    const char* what;
    unsigned maj, min;
    bool rotational;
  } cases[] = {
      {"whole spinning disk", 8, 0, true},
      {"partition of a spinning disk", 8, 1, true},
      {"partition of an SSD", 259, 2, false},
      {"dm over a spinning partition and an SSD", 253, 0, true},
      {"dm over an SSD", 253, 1, false},
      {"dm over dm over an SSD", 253, 2, false},
      {"md over two spinning disks", 9, 0, true},
      {"loop device marked rotational", 7, 0, true},
      {"loop device not marked", 7, 1, false},
      {"no block device (tmpfs, NFS, FUSE, overlay)", 0, 42, false},
      {"a device sysfs does not know", 8, 32, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeviceIsRotational(makedev(c.maj, c.min), root_), c.rotational) << c.what;
  }
}

TEST_F(FakeSysfs, UnreadableOrStrangeFlagsCountAsNotSpinning) {
  Write("devices/pci/block/sdb/queue/rotational", "yes");
  EXPECT_FALSE(DeviceIsRotational(makedev(8, 16), root_));
  std::filesystem::remove(At("devices/pci/block/sdb/queue/rotational"));
  EXPECT_FALSE(DeviceIsRotational(makedev(8, 16), root_));
  // A major-0 device is never looked up, even where sysfs would say it spins.
  Disk("virtual/block/odd", 0, 42, "1");
  EXPECT_FALSE(DeviceIsRotational(makedev(0, 42), root_));
}

TEST_F(FakeSysfs, StackedDevicesThatLoopEndWithoutAnAnswer) {
  Disk("virtual/block/dm-7", 253, 7, "1");
  Member("virtual/block/dm-7", "../../dm-7");
  EXPECT_FALSE(DeviceIsRotational(makedev(253, 7), root_));
}

TEST_F(FakeSysfs, TheCacheReadsSysfsOncePerDevice) {
  RotationalCache cache(root_);
  EXPECT_TRUE(cache.IsRotational(makedev(8, 1)));
  EXPECT_FALSE(cache.IsRotational(makedev(7, 1)));
  Write("devices/pci/block/sda/queue/rotational", "0");
  Write("devices/virtual/block/loop1/queue/rotational", "1");
  EXPECT_TRUE(cache.IsRotational(makedev(8, 1)));
  EXPECT_FALSE(cache.IsRotational(makedev(7, 1)));
  // The disk itself was not asked before: it is read now.
  EXPECT_FALSE(cache.IsRotational(makedev(8, 0)));
}

}  // namespace
