// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// BLAKE3 against the official test vectors, through the one-shot
// reference and through the incremental state on every chunk kernel the
// processor has, fed whole and in pieces that fall on and across block
// and chunk boundaries.
#include "digest/blake3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "digest/digest.h"

namespace {

struct Vector {
  std::size_t length;
  const char* hex;
};

// The official vectors' inputs are bytes 0, 1, ..., 250, 0, 1, ... of the
// given length; the digests are the first 32 bytes of their published
// `hash` values (these were written out by Debian's b3sum and agree with
// the published ones, "af1349b9..." for the empty input).
// clang-format off
const Vector kVectors[] = {
    {0, "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
    {1, "2d3adedff11b61f14c886e35afa036736dcd87a74d27b5c1510225d0f592e213"},
    {1023, "10108970eeda3eb932baac1428c7a2163b0e924c9a9e25b35bba72b28f70bd11"},
    {1024, "42214739f095a406f3fc83deb889744ac00df831c10daa55189b5d121c855af7"},
    {1025, "d00278ae47eb27b34faecf67b4fe263f82d5412916c1ffd97c8cb7fb814b8444"},
    {2048, "e776b6028c7cd22a4d0ba182a8bf62205d2ef576467e838ed6f2529b85fba24a"},
    {2049, "5f4d72f40d7a5f82b15ca2b2e44b1de3c2ef86c426c95c1af0b6879522563030"},
    {3072, "b98cb0ff3623be03326b373de6b9095218513e64f1ee2edd2525c7ad1e5cffd2"},
    {3073, "7124b49501012f81cc7f11ca069ec9226cecb8a2c850cfe644e327d22d3e1cd3"},
    {4096, "015094013f57a5277b59d8475c0501042c0b642e531b0a1c8f58d2163229e969"},
    {4097, "9b4052b38f1c5fc8b1f9ff7ac7b27cd242487b3d890d15c96a1c25b8aa0fb995"},
    {5120, "9cadc15fed8b5d854562b26a9536d9707cadeda9b143978f319ab34230535833"},
    {5121, "628bd2cb2004694adaab7bbd778a25df25c47b9d4155a55f8fbd79f2fe154cff"},
    {6144, "3e2e5b74e048f3add6d21faab3f83aa44d3b2278afb83b80b3c35164ebeca205"},
    {6145, "f1323a8631446cc50536a9f705ee5cb619424d46887f3c376c695b70e0f0507f"},
    {7168, "61da957ec2499a95d6b8023e2b0e604ec7f6b50e80a9678b89d2628e99ada77a"},
    {7169, "a003fc7a51754a9b3c7fae0367ab3d782dccf28855a03d435f8cfe74605e7817"},
    {8192, "aae792484c8efe4f19e2ca7d371d8c467ffb10748d8a5a1ae579948f718a2a63"},
    {8193, "bab6c09cb8ce8cf459261398d2e7aef35700bf488116ceb94a36d0f5f1b7bc3b"},
    {16384, "f875d6646de28985646f34ee13be9a576fd515f76b5b0a26bb324735041ddde4"},
    {31744, "62b6960e1a44bcc1eb1a611a8d6235b6b4b78f32e7abc4fb4c6cdcce94895c47"},
    {102400, "bc3e3d41a1146b069abffad3c0d44860cf664390afce4d9661f7902e7943e085"},
};
// clang-format on

std::vector<unsigned char> Pattern(std::size_t length) {
  std::vector<unsigned char> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i % 251);
  return bytes;
}

std::string Hex(const Blake3Digest& digest) { return HexDigest(digest); }

// Feeds `message` in pieces of the sizes in `pieces`, over and over.
std::string Streamed(const Blake3Kernel* kernel, const std::vector<unsigned char>& message,
                     const std::vector<std::size_t>& pieces) {
  Blake3 state = NewBlake3(kernel);
  const char* at = reinterpret_cast<const char*>(message.data());
  for (std::size_t done = 0, i = 0; done < message.size(); ++i) {
    const std::size_t take = std::min(pieces[i % pieces.size()], message.size() - done);
    Blake3Add(state, {at + done, take});
    done += take;
  }
  return Hex(Blake3Finish(state));
}

// Whole, byte by byte, across blocks, on chunk boundaries, across chunks,
// and one 16-chunk batch with odd pieces either side.
const std::vector<std::vector<std::size_t>> kPieceSizes = {
    {1 << 20}, {1}, {63, 64, 65}, {1024}, {1023, 1025, 2048}, {3, 16384, 1021},
};

TEST(Blake3, OneShotGivesTheOfficialVectors) {
  for (const Vector& v : kVectors) {
    const std::vector<unsigned char> message = Pattern(v.length);
    EXPECT_EQ(Hex(Blake3Of(message)), v.hex) << v.length << " bytes";
  }
}

TEST(Blake3, EveryKernelInAnyPiecesGivesTheOfficialVectors) {
  for (LanePath path : {LanePath::kOff, LanePath::kAvx2, LanePath::kAvx512}) {
    const Blake3Kernel* kernel = Blake3KernelFor(path);
    if (kernel == nullptr) continue;  // not on this processor
    for (const Vector& v : kVectors) {
      const std::vector<unsigned char> message = Pattern(v.length);
      for (const std::vector<std::size_t>& pieces : kPieceSizes) {
        EXPECT_EQ(Streamed(kernel, message, pieces), v.hex)
            << v.length << " bytes, path " << static_cast<int>(path) << ", pieces from " << pieces[0];
      }
    }
  }
}

// A message cut into complete subtrees of a few chunks, each digested by a
// state of its own and taken in whole, then the bytes after the last: the
// digest of a large file shared out over threads.
TEST(Blake3, SubtreesTakenInWholeGiveTheOfficialVectors) {
  for (LanePath path : {LanePath::kOff, LanePath::kAvx512}) {
    const Blake3Kernel* kernel = Blake3KernelFor(path);
    if (kernel == nullptr) continue;
    for (std::uint64_t chunks : {2u, 4u, 16u}) {
      const std::size_t subtree = chunks * kBlake3ChunkBytes;
      for (const Vector& v : kVectors) {
        if (v.length < 2 * subtree) continue;
        const std::vector<unsigned char> message = Pattern(v.length);
        const char* at = reinterpret_cast<const char*>(message.data());
        Blake3 state = NewBlake3(kernel);
        std::size_t done = 0;
        for (; done + subtree <= message.size(); done += subtree) {
          Blake3 part = NewBlake3Subtree(kernel, done / kBlake3ChunkBytes);
          Blake3Add(part, {at + done, subtree / 3});
          Blake3Add(part, {at + done + subtree / 3, subtree - subtree / 3});
          Blake3AddSubtree(state, Blake3SubtreeFinish(part), chunks);
        }
        Blake3Add(state, {at + done, message.size() - done});
        EXPECT_EQ(Hex(Blake3Finish(state)), v.hex) << v.length << " bytes in subtrees of " << chunks << " chunks";
      }
    }
  }
}

// A state goes on after it is finished, and a copy goes on apart from it:
// the verifier finishes a copy while the file is still being read.
TEST(Blake3, FinishingLeavesTheStateAsItWas) {
  const std::vector<unsigned char> message = Pattern(102400);
  const char* at = reinterpret_cast<const char*>(message.data());
  Blake3 state = NewBlake3();
  Blake3Add(state, {at, 5121});
  const Blake3 copy = state;
  EXPECT_EQ(Hex(Blake3Finish(state)), "628bd2cb2004694adaab7bbd778a25df25c47b9d4155a55f8fbd79f2fe154cff");
  Blake3Add(state, {at + 5121, message.size() - 5121});
  EXPECT_EQ(Hex(Blake3Finish(state)), kVectors[std::size(kVectors) - 1].hex);
  EXPECT_EQ(Hex(Blake3Finish(copy)), "628bd2cb2004694adaab7bbd778a25df25c47b9d4155a55f8fbd79f2fe154cff");
}

}  // namespace
