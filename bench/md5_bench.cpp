// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// MD5 throughput of each candidate implementation when fed as file mode
// feeds it: 8 KiB updates from one buffer that stays in the cache. The
// candidates run in turn, round after round, so that load from other
// processes falls on all of them; each one's median round is printed.
// Usage: md5_bench [MiB per round, default 256] [rounds, default 9]
#include <gcrypt.h>
#include <nettle/md5.h>
#include <openssl/evp.h>
#include <openssl/md5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "digest/md5.h"

namespace {

constexpr std::size_t kUpdate = 8192;

struct Candidate {
  const char* name;
  // Digests `count` updates of `block`; returns a byte of the digest so
  // that the work cannot be left out.
  unsigned char (*run)(const unsigned char* block, std::size_t count);
};

unsigned char Gcrypt(const unsigned char* block, std::size_t count) {
  gcry_md_hd_t h = nullptr;
  if (gcry_md_open(&h, GCRY_MD_MD5, 0) != 0) std::abort();
  for (std::size_t i = 0; i < count; ++i) gcry_md_write(h, block, kUpdate);
  const unsigned char byte = gcry_md_read(h, GCRY_MD_MD5)[0];
  gcry_md_close(h);
  return byte;
}

unsigned char OpensslLowLevel(const unsigned char* block, std::size_t count) {
  MD5_CTX ctx;
  MD5_Init(&ctx);
  for (std::size_t i = 0; i < count; ++i) MD5_Update(&ctx, block, kUpdate);
  unsigned char digest[MD5_DIGEST_LENGTH];
  MD5_Final(digest, &ctx);
  return digest[0];
}

unsigned char OpensslEvp(const unsigned char* block, std::size_t count) {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (ctx == nullptr || EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) != 1) std::abort();
  for (std::size_t i = 0; i < count; ++i) EVP_DigestUpdate(ctx, block, kUpdate);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_DigestFinal_ex(ctx, digest, &size);
  EVP_MD_CTX_free(ctx);
  return digest[0];
}

unsigned char Nettle(const unsigned char* block, std::size_t count) {
  md5_ctx ctx;
  md5_init(&ctx);
  for (std::size_t i = 0; i < count; ++i) md5_update(&ctx, kUpdate, block);
  unsigned char digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  return digest[0];
}

unsigned char Own(const unsigned char* block, std::size_t count) {
  Md5 state;
  for (std::size_t i = 0; i < count; ++i) Md5Add(state, {reinterpret_cast<const char*>(block), kUpdate});
  return Md5Finish(state)[0];
}

const Candidate kCandidates[] = {
    {"libgcrypt gcry_md_write", Gcrypt},
    {"OpenSSL MD5_Update", OpensslLowLevel},
    {"OpenSSL EVP_DigestUpdate", OpensslEvp},
    {"nettle md5_update", Nettle},
    {"ninesum digest/md5", Own},
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 9;
  if (gcry_check_version(nullptr) == nullptr || gcry_control(GCRYCTL_DISABLE_SECMEM, 0) != 0 ||
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0) != 0) {
    std::fputs("libgcrypt did not start\n", stderr);
    return 1;
  }
  alignas(64) static unsigned char block[kUpdate];
  for (std::size_t i = 0; i < kUpdate; ++i) block[i] = static_cast<unsigned char>(i * 131 + 7);
  const std::size_t count = mib * 1024 * 1024 / kUpdate;

  constexpr std::size_t n = std::size(kCandidates);
  std::vector<std::vector<double>> rates(n);
  unsigned sink = 0;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t c = 0; c < n; ++c) {
      const auto start = std::chrono::steady_clock::now();
      sink += kCandidates[c].run(block, count);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      rates[c].push_back(static_cast<double>(count * kUpdate) / took.count() / 1e6);
    }
  }
  std::printf("MD5, %zu-byte updates, %zu MiB per round, median of %d rounds\n\n", kUpdate, mib, rounds);
  std::printf("| Implementation | MB/s | min | max |\n|---|---:|---:|---:|\n");
  for (std::size_t c = 0; c < n; ++c) {
    const auto [lo, hi] = std::minmax_element(rates[c].begin(), rates[c].end());
    std::printf("| %s | %.0f | %.0f | %.0f |\n", kCandidates[c].name, Median(rates[c]), *lo, *hi);
  }
  return sink == 0xffffffffu ? 2 : 0;
}
