// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The nine digests against the published test vectors (RFC 1321, FIPS
// 180-4 and FIPS 202 examples), through both the one-shot and the
// incremental form.
#include <gtest/gtest.h>

#include <string>

#include "base/tools.h"
#include "digest/digest.h"

namespace {

// Checks digests by comparing lowercase hex strings with known answers. For the named tools a
// message takes two roads, StrHash over the whole bytes and IncrementalHex over uneven pieces, and
// both have to give the same expected string. Other algorithms go through Piecewise, which also
// takes and discards a copy on long input. Both helpers return the failure's reason in place of
// hex, so a digest that cannot be made appears as a mismatch with its cause. The last loops run
// over ToolNames and kAlgorithms themselves, so entries added there are tested too.
enum Message { kEmpty, kAbc, kTwoBlock, kMillionA };

std::string Bytes(Message message) {
  switch (message) {
    case kEmpty: return "";
    case kAbc: return "abc";
    // 56 bytes: with the 0x80 byte and an 8-byte length that makes 65, one more than a 64-byte
    // block, so MD5, SHA-1 and SHA-256 need a second block. SHA-384 and SHA-512, with 128-byte
    // blocks, still fit it in one.
    case kTwoBlock: return "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // 1000000 is exactly 15625 blocks of 64 bytes, so for those digests the padding fills a block
    // of its own; with 128-byte blocks half a block is left over.
    case kMillionA: return std::string(1000000, 'a');
  }
  // An enum can hold a value that has no enumerator, so the function still needs a return after a
  // switch that names all four.
  return "";
}

// One expected digest. The message is kept as an enumerator and built by Bytes when needed, so the
// table does not hold the million bytes once per tool. A tool needs four rows, which
// EveryToolHasVectorsAndItsHexLength counts.
struct Vector {
  const char* tool;
  Message message;
  const char* hex;
};

// clang-format off
const Vector kVectors[] = {
    {"md5sum", kEmpty,
     "d41d8cd98f00b204e9800998ecf8427e"},
    {"md5sum", kAbc,
     "900150983cd24fb0d6963f7d28e17f72"},
    {"md5sum", kTwoBlock,
     "8215ef0796a20bcaaae116d3876c664a"},
    {"md5sum", kMillionA,
     "7707d6ae4e027c70eea2a935c2296f21"},
    {"sha1sum", kEmpty,
     "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"sha1sum", kAbc,
     "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"sha1sum", kTwoBlock,
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"sha1sum", kMillionA,
     "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {"sha256sum", kEmpty,
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"sha256sum", kAbc,
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"sha256sum", kTwoBlock,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"sha256sum", kMillionA,
     "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {"sha384sum", kEmpty,
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
    {"sha384sum", kAbc,
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {"sha384sum", kTwoBlock,
     "3391fdddfc8dc7393707a65b1b4709397cf8b1d162af05abfe8f450de5f36bc6b0455a8520bc4e6f5fe95b1fe3c8452b"},
    {"sha384sum", kMillionA,
     "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd87f3d8985"},
    {"sha512sum", kEmpty,
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
    {"sha512sum", kAbc,
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    {"sha512sum", kTwoBlock,
     "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c33596fd15c13b1b07f9aa1d3bea57789ca031ad85c7a71dd70354ec631238ca3445"},
    {"sha512sum", kMillionA,
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    {"sha3sum224", kEmpty,
     "6b4e03423667dbb73b6e15454f0eb1abd4597f9a1b078e3f5b5a6bc7"},
    {"sha3sum224", kAbc,
     "e642824c3f8cf24ad09234ee7d3c766fc9a3a5168d0c94ad73b46fdf"},
    {"sha3sum224", kTwoBlock,
     "8a24108b154ada21c9fd5574494479ba5c7e7ab76ef264ead0fcce33"},
    {"sha3sum224", kMillionA,
     "d69335b93325192e516a912e6d19a15cb51c6ed5c15243e7a7fd653c"},
    {"sha3sum256", kEmpty,
     "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
    {"sha3sum256", kAbc,
     "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    {"sha3sum256", kTwoBlock,
     "41c0dba2a9d6240849100376a8235e2c82e1b9998a999e21db32dd97496d3376"},
    {"sha3sum256", kMillionA,
     "5c8875ae474a3634ba4fd55ec85bffd661f32aca75c6d699d0cdcb6c115891c1"},
    {"sha3sum384", kEmpty,
     "0c63a75b845e4f7d01107d852e4c2485c51a50aaaa94fc61995e71bbee983a2ac3713831264adb47fb6bd1e058d5f004"},
    {"sha3sum384", kAbc,
     "ec01498288516fc926459f58e2c6ad8df9b473cb0fc08c2596da7cf0e49be4b298d88cea927ac7f539f1edf228376d25"},
    {"sha3sum384", kTwoBlock,
     "991c665755eb3a4b6bbdfb75c78a492e8c56a22c5c4d7e429bfdbc32b9d4ad5aa04a1f076e62fea19eef51acd0657c22"},
    {"sha3sum384", kMillionA,
     "eee9e24d78c1855337983451df97c8ad9eedf256c6334f8e948d252d5e0e76847aa0774ddb90a842190d2c558b4b8340"},
    {"sha3sum512", kEmpty,
     "a69f73cca23a9ac5c8b567dc185a756e97c982164fe25859e0d1dcc1475c80a615b2123af1f5f94c11e3e9402c3ac558f500199d95b6d3e301758586281dcd26"},
    {"sha3sum512", kAbc,
     "b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec57647e3934057340b4cf408d5a56592f8274eec53f0"},
    {"sha3sum512", kTwoBlock,
     "04a371e84ecfb5b8b77cb48610fca8182dd457ce6f326a0fd3d7ec2f1e91636dee691fbe0c985302ba1b0d8dc78c086346b533b49c030d99a27daf1139d6e75e"},
    {"sha3sum512", kMillionA,
     "3c3a876da14034ab60627c077bb98f7e120a2a5370212dffb3385a18d4f38859ed311d0a9d5141ce9cc5c66ee689b266a8aa18ace8282a0e0db596c90b0a7b87"},
};
// clang-format on

// Feeds `bytes` in pieces of growing, uneven sizes so that block
// boundaries fall everywhere.
std::string IncrementalHex(const Tool& tool, const std::string& bytes) {
  Result<DigestState> fresh = NewDigest(tool.algorithm);
  if (!fresh) return "no state: " + fresh.failure().reason;
  // The first star opens the Result, the second the state it holds. The reference is good only as
  // long as fresh lives.
  Digest& state = **fresh;
  std::size_t offset = 0, piece = 1;
  while (offset < bytes.size()) {
    // The last piece is cut to what remains: 56 bytes go in as 1, 4, 13 and 38, the last cut from
    // 40. An empty message skips the loop and finishes a fresh state.
    std::size_t n = std::min(piece, bytes.size() - offset);
    AddBytes(state, {bytes.data() + offset, n});
    offset += n;
    // The sizes run 1, 4, 13, 40, 121, 364, 62, 187 and so on. The remainder is at most 1030 and
    // the added 1 keeps a piece from being zero, which would leave the loop standing still.
    piece = piece * 3 % 1031 + 1;
  }
  Result<std::string> hex = FinishHex(state);
  return hex ? *hex : "no digest: " + hex.failure().reason;
}

TEST(Digest, PublishedVectorsOneShotAndIncremental) {
  for (const Vector& v : kVectors) {
    const Tool* tool = FindTool(v.tool);
    // Asserted, not expected, because the pointer is dereferenced below.
    ASSERT_NE(tool, nullptr) << v.tool;
    std::string bytes = Bytes(v.message);
    EXPECT_EQ(*StrHash(v.tool, bytes), v.hex) << v.tool << " on " << bytes.size() << " bytes";
    EXPECT_EQ(IncrementalHex(*tool, bytes), v.hex) << v.tool << " on " << bytes.size() << " bytes";
  }
}

TEST(Digest, EveryToolHasVectorsAndItsHexLength) {
  for (const Tool& tool : ToolNames) {
    int found = 0;
    for (const Vector& v : kVectors) {
      if (tool.name != v.tool) continue;
      ++found;
      // Two hex digits stand for one byte: the 32 digits of an md5sum row call for a digest_size
      // of 16.
      EXPECT_EQ(std::string(v.hex).size(), tool.digest_size * 2) << tool.name;
    }
    // One row for each Message value. A tool added to ToolNames without vectors leaves found at 0
    // and fails here.
    EXPECT_EQ(found, 4) << tool.name;
  }
}

// RFC 1321's own test suite, beyond the four messages above: lengths on
// both sides of the 56 bytes a final block has room for.
TEST(Digest, Md5TestSuiteOfRfc1321) {
  // The lengths are 0, 1, 3, 14, 26, 62 and 80. Up to 26 the padding fits in the first block; 62 +
  // 1 + 8 = 71 pushes it into a second.
  const struct {
    const char* message;
    const char* hex;
  } suite[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  const Tool* md5 = FindTool("md5sum");
  ASSERT_NE(md5, nullptr);
  for (const auto& [message, hex] : suite) {
    EXPECT_EQ(*StrHash("md5sum", message), hex) << message;
    EXPECT_EQ(IncrementalHex(*md5, message), hex) << message;
  }
}

// Runs of 'a' as long as the lengths where the padding changes shape: one
// byte short of room for the length, just room, one block, and the same a
// block further on. The digests are coreutils md5sum's.
TEST(Digest, Md5AtThePaddingEdges) {
  // 55 + 1 + 8 = 64 fills one block exactly, while 56 already takes two. 119 and 120 are the same
  // pair 64 bytes later.
  const struct {
    std::size_t length;
    const char* hex;
  } edges[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
      {63, "b06521f39153d618550606be297466d5"},  {64, "014842d480b571495a4a0363793f7367"},
      {65, "c743a45e0d2e6a95cb859adae0248435"},  {119, "8a7bd0732ed6a28ce75f6dabc90e1613"},
      {120, "5f61c0ccad4cac44c75ff505e1f1e537"}, {127, "020406e1d05cdc2aa287641f7ae2cc39"},
      {128, "e510683b3f5ffe4093d021808bc6ff70"},
  };
  const Tool* md5 = FindTool("md5sum");
  ASSERT_NE(md5, nullptr);
  for (const auto& [length, hex] : edges) {
    // The parentheses matter: braces would choose the constructor that takes a list of characters
    // instead of a count and a character.
    const std::string message(length, 'a');
    EXPECT_EQ(*StrHash("md5sum", message), hex) << length;
    EXPECT_EQ(IncrementalHex(*md5, message), hex) << length;
  }
}

// A copy goes on from where its source was and no further: the two are fed
// different tails, one of them across a block boundary, and each ends with
// the digest of its own whole message.
TEST(Digest, CopyContinuesApartFromItsSource) {
  // 100 is no multiple of the nine digests' block sizes (64, 72, 104, 128, 136 and 144), so the
  // copy is taken with a block partly filled. The 200 bytes of tail_b are longer than any of these
  // blocks and so cross a boundary in each digest.
  const std::string head(100, 'h'), tail_a(30, 'a'), tail_b(200, 'b');
  for (const Tool& tool : ToolNames) {
    Result<DigestState> source = NewDigest(tool.algorithm);
    ASSERT_TRUE(source) << tool.name;
    AddBytes(**source, head);
    Result<DigestState> copy = CopyDigest(**source);
    ASSERT_TRUE(copy) << tool.name;
    // Both tails go in before either state is finished, so a buffer shared between the two would
    // spoil at least one digest.
    AddBytes(**source, tail_a);
    AddBytes(**copy, tail_b);
    EXPECT_EQ(*FinishHex(**copy), *StrHash(tool.name, head + tail_b)) << tool.name;
    // Finished after the copy, which also shows that finishing the copy leaves the source alone.
    EXPECT_EQ(*FinishHex(**source), *StrHash(tool.name, head + tail_a)) << tool.name;
  }
}

TEST(Digest, HexRenderingIsLowercaseMostSignificantFirst) {
  // 0x00 and 0x0f show a lost leading zero, and 0xa5 shows swapped digits, which would read 5a.
  const unsigned char bytes[] = {0x00, 0x0f, 0xa5, 0xff};
  EXPECT_EQ(HexDigest(bytes), "000fa5ff");
}

}  // namespace

namespace {

// The digests the verifier reads beyond the nine tools', as their own
// producers wrote them: b2sum -l, xxhsum -H0..3 (and --little-endian),
// rhash --crc32. "abc" and 1000 bytes of 'q', fed in pieces of 7 bytes so
// that blocks are split, and through a copy taken half way.
struct ProducerVector {
  Algorithm algorithm;
  bool long_message;
  const char* hex;
};

// Returns the digest of the original state, not of the copy; the copy is there to show that its
// use and release leave the original untouched.
std::string Piecewise(Algorithm algorithm, const std::string& message) {
  Result<DigestState> state = NewDigest(algorithm);
  if (!state) return "no state: " + state.failure().reason;
  DigestState copy;
  for (std::size_t at = 0; at < message.size(); at += 7) {
    // Taken once, before the piece at that offset is added: for 1000 bytes at offset 504, the
    // first multiple of 7 not below 500. "abc" has only offset 0, below its half of 1, so no copy
    // is made.
    if (copy == nullptr && at >= message.size() / 2) copy = std::move(*CopyDigest(**state));
    // substr stops at the end of the message, so the last piece of 1000 bytes is the 6 from offset
    // 994.
    AddBytes(**state, std::string_view(message).substr(at, 7));
  }
  if (copy != nullptr) {
    // The extra bytes and the release both come before FinishHex, so that any state shared with
    // the original would change the result.
    AddBytes(*copy, "spoilt");
    copy.reset();
  }
  Result<std::string> hex = FinishHex(**state);
  return hex ? *hex : hex.failure().reason;
}

}  // namespace

TEST(Digest, OtherProducersDigestsInPieces) {
  // Blake2bOf takes its length in bits: 200 gives 25 bytes, or 50 digits. The Le rows hold their
  // partner's value with all its bytes reversed, as 32d153ff and ff53d132.
  const ProducerVector cases[] = {
      {Blake2bOf(8), false, "6b"},
      {Blake2bOf(200), false, "f27d52ad0e7900f44ff94185d3a023b3f95a202aca1c6c263a"},
      {Blake2bOf(448), false,
       "13ee23af59cf24b95795d6417d2592f96d772eb6c4866e51698ecf6d4848539251ae2ee731a28758ecbcd5cb5f3f005c202f509cc32975b"
       "1"},
      {Blake2bOf(8), true, "64"},
      {Blake2bOf(200), true, "4ad9c3a13abe42f44359f11db038b6b7ee4a8ad18141f767b3"},
      {Blake2bOf(448), true,
       "919269801d6b18f4940f01f7a181d0706f4e6e451bd357f286338a97ec8789a1132cac58ca4e7fb6d793aa3018ca00fecd0b9ed29f4f6af"
       "0"},
      {Algorithm::kXxh32, false, "32d153ff"},
      {Algorithm::kXxh32Le, false, "ff53d132"},
      {Algorithm::kXxh64, false, "44bc2cf5ad770999"},
      {Algorithm::kXxh3, false, "78af5f94892f3950"},
      {Algorithm::kXxh128, false, "06b05ab6733a618578af5f94892f3950"},
      {Algorithm::kXxh128Le, false, "50392f89945faf7885613a73b65ab006"},
      {Algorithm::kXxh32, true, "5d1c2533"},
      {Algorithm::kXxh32Le, true, "33251c5d"},
      {Algorithm::kXxh64, true, "53c289a550b16c0f"},
      {Algorithm::kXxh3, true, "81548b13128cdbb6"},
      {Algorithm::kXxh128, true, "5518e966254652a881548b13128cdbb6"},
      {Algorithm::kXxh128Le, true, "b6db8c12138b5481a852462566e91855"},
      {Algorithm::kCrc32, false, "352441c2"},
      {Algorithm::kCrc32, true, "fff4a002"},
  };
  for (const ProducerVector& c : cases) {
    const std::string message = c.long_message ? std::string(1000, 'q') : "abc";
    EXPECT_EQ(Piecewise(c.algorithm, message), c.hex) << InfoOf(c.algorithm).name << " of " << message.size();
  }
}

// Every row of the table can be computed, and gives a digest of its length.
TEST(Digest, EveryRowComputesItsLength) {
  for (const AlgorithmInfo& row : kAlgorithms) {
    // Only the length is compared, so a new row is covered here without a known digest; values are
    // checked in the tests above.
    EXPECT_EQ(Piecewise(row.algorithm, "abc").size(), 2 * row.digest_size) << row.name;
  }
}
