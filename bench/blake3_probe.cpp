// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// BLAKE3's kernels alone on one core, from memory: no reading, mapping or
// page faults, so that the kernels' own speed shows apart from the
// verifier's reading. For each kernel the processor has, MB/s of CPU time
// (best of the passes) over 1 MiB, which stays in the cache, and over
// 256 MiB, which comes from memory, fed in the verifier's 256 KiB blocks.
// The kernels' digests are checked equal first.
//
// Usage: blake3_probe [passes, default 9]
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "digest/blake3.h"
#include "digest/digest.h"  // HexDigest

namespace {

constexpr std::size_t kBlock = 256 * 1024;

struct Path {
  LanePath path;
  const char* name;
};
constexpr Path kPaths[] = {{LanePath::kOff, "scalar"}, {LanePath::kAvx2, "avx2"}, {LanePath::kAvx512, "avx512"}};

double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string DigestOf(const Blake3Kernel* kernel, const std::vector<char>& bytes) {
  Blake3 state = NewBlake3(kernel);
  for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
    Blake3Add(state, {bytes.data() + at, std::min(kBlock, bytes.size() - at)});
  }
  return HexDigest(Blake3Finish(state));
}

// The best MB/s of CPU time over `passes`, each of at least 256 MiB.
double Rate(const Blake3Kernel* kernel, const std::vector<char>& bytes, int passes) {
  const std::size_t repeats = std::max<std::size_t>(1, (256u << 20) / bytes.size());
  double best = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const double start = CpuSeconds();
    for (std::size_t r = 0; r < repeats; ++r) DigestOf(kernel, bytes);
    const double seconds = CpuSeconds() - start;
    best = std::max(best, static_cast<double>(repeats * bytes.size()) / seconds / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::atoi(argv[1]) : 9;
  std::vector<char> large(256u << 20);
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::vector<char> small(large.begin(), large.begin() + (1u << 20));
  const std::string expected =
      HexDigest(Blake3Of({reinterpret_cast<const unsigned char*>(large.data()), large.size()}));
  std::printf("| Kernel | 1 MiB, MB/s of CPU | 256 MiB, MB/s of CPU |\n|---|---:|---:|\n");
  for (const Path& path : kPaths) {
    const Blake3Kernel* kernel = Blake3KernelFor(path.path);
    if (kernel == nullptr) continue;
    if (DigestOf(kernel, large) != expected) {
      std::fprintf(stderr, "blake3_probe: the %s kernel gives another digest\n", path.name);
      return 1;
    }
    std::printf("| %s | %.0f | %.0f |\n", path.name, Rate(kernel, small, passes), Rate(kernel, large, passes));
  }
  return 0;
}
