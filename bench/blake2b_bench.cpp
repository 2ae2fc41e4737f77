// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// BLAKE2b throughput of libgcrypt, libb2 and digest/blake2b, at 512 bits
// and at an odd length (200 bits, which libgcrypt cannot give), fed in the
// verifier's 256 KiB blocks. Best of five passes over 256 MiB; the digests
// of the three are checked equal first.
#include <blake2.h>
#include <gcrypt.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "digest/blake2b.h"
#include "digest/digest.h"

namespace {

// Also the length of the buffer main fills: each update reads from the buffer's start, so no
// update may be longer than this.
constexpr std::size_t kBlock = 256 * 1024;
constexpr std::size_t kTotal = 256u << 20;

using Hasher = std::function<std::string(const std::vector<char>&, std::size_t, std::size_t)>;

std::string Hex(const unsigned char* d, std::size_t n) { return HexDigest({d, n}); }

// Feeds `total` bytes by reusing the same buffer for each block; the last update is cut to what
// remains, and a total of 0 makes no update at all.
std::string Own(const std::vector<char>& buf, std::size_t total, std::size_t size) {
  Blake2b s = Blake2bStart(size);
  for (std::size_t at = 0; at < total; at += kBlock) Blake2bAdd(s, {buf.data(), std::min(kBlock, total - at)});
  return Hex(Blake2bFinish(s).data(), size);
}

std::string Libb2(const std::vector<char>& buf, std::size_t total, std::size_t size) {
  blake2b_state s;
  blake2b_init(&s, size);
  for (std::size_t at = 0; at < total; at += kBlock)
    blake2b_update(&s, reinterpret_cast<const uint8_t*>(buf.data()), std::min(kBlock, total - at));
  unsigned char d[64];
  blake2b_final(&s, d, size);
  return Hex(d, size);
}

std::string Gcrypt(const std::vector<char>& buf, std::size_t total, std::size_t size) {
  // The empty string marks a length this library is not asked for; main skips it in the comparison
  // and in the timing.
  if (size != 64) return "";
  gcry_md_hd_t h;
  gcry_md_open(&h, GCRY_MD_BLAKE2B_512, 0);
  for (std::size_t at = 0; at < total; at += kBlock) gcry_md_write(h, buf.data(), std::min(kBlock, total - at));
  // The digest read here lies in memory owned by the handle, so the hex text is made before the
  // handle is closed.
  std::string hex = Hex(gcry_md_read(h, GCRY_MD_BLAKE2B_512), 64);
  gcry_md_close(h);
  return hex;
}

}  // namespace

int main() {
  // libgcrypt requires this call before its other functions, as it initializes the library.
  gcry_check_version(nullptr);
  std::vector<char> buf(kBlock);
  // The cast keeps the low byte: 7, 138, 13 and so on, repeating after 256 bytes.
  for (std::size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<char>(i * 131 + 7);
  const struct {
    const char* name;
    Hasher hash;
  } kinds[] = {{"libgcrypt", Gcrypt}, {"libb2", Libb2}, {"digest/blake2b", Own}};
  for (std::size_t size : {std::size_t{64}, std::size_t{25}}) {
    // The short lengths sit on and beside multiples of BLAKE2b's 128-byte block, where handling of
    // the held-back last block differs.
    for (std::size_t len : {std::size_t{0}, std::size_t{1}, std::size_t{127}, std::size_t{128}, std::size_t{129},
                            std::size_t{255}, std::size_t{256}, std::size_t{1000}, kBlock}) {
      const std::string want = Libb2(buf, len, size);
      const std::string own = Own(buf, len, size);
      const std::string lib = Gcrypt(buf, len, size);
      if (own != want || (!lib.empty() && lib != want)) {
        std::printf("MISMATCH size %zu length %zu\n", size, len);
        return 1;
      }
    }
    for (const auto& kind : kinds) {
      double best = 1e9;
      for (int pass = 0; pass < 5; ++pass) {
        const auto t0 = std::chrono::steady_clock::now();
        // Each round digests one separate 256 KiB message, so a pass makes 1024 digests, set-up
        // and finish included.
        std::size_t done = 0;
        std::string sink;
        while (done < kTotal) sink = kind.hash(buf, kBlock, size), done += kBlock;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (sink.empty()) break;
        best = std::min(best, s);
      }
      // A best still at 1e9 means no digest was produced, so no row is printed. MB are decimal:
      // 0.25 s gives 1074 MB/s.
      if (best < 1e9) std::printf("%3zu bits  %-15s %7.0f MB/s\n", size * 8, kind.name, kTotal / best / 1e6);
    }
  }
  return 0;
}
