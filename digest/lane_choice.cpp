// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/lane_choice.h"

#include <cpuid.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// A kernel, with whether libgcrypt's single stream outruns it where the
// processor has the SHA extensions: then it is not chosen unless a caller
// asks for its path.
struct KernelEntry {
  LaneKernel kernel;
  bool slower_than_sha_extensions = false;
};

// An algorithm's kernels, indexed by LanePath, and the bytes of its
// chaining words (8 for SHA-384 and SHA-512): a kernel's lanes of them
// fill one vector register of at most 64 bytes.
struct AlgorithmKernels {
  Algorithm algorithm;
  std::size_t word_bytes;
  KernelEntry kernels[3];
};

// The gains were measured with bench/lanes_probe on a 2-core AMD EPYC with
// AVX-512 and the SHA extensions (MD5 3646 against 759 MB/s, SHA-1 3752
// against 1870, SHA-256 2929 against 1769, SHA-512 2095 against 1020; with
// AVX2, MD5 1617, SHA-1 1792, SHA-256 1055). Without the extensions the
// single stream is slower and the true gain larger: the figures here then
// understate it, which makes a file leave the lanes a little early, never
// late. SHA-224 and SHA-384 are SHA-256's and SHA-512's compressions. Four
// 64-bit lanes of AVX2 were not measured to beat libgcrypt's SHA-512.
// clang-format off
constexpr AlgorithmKernels kKernels[] = {
    {Algorithm::kMd5, 4, {{}, {{Md5Avx2, 8, 2.1}}, {{Md5Avx512, 16, 4.8}}}},
    {Algorithm::kSha1, 4, {{}, {{Sha1Avx2, 8, 0.96}, true}, {{Sha1Avx512, 16, 2.0}}}},
    {Algorithm::kSha256, 4, {{}, {{Sha256Avx2, 8, 0.6}, true}, {{Sha256Avx512, 16, 1.66}}}},
    {Algorithm::kSha224, 4, {{}, {{Sha256Avx2, 8, 0.6}, true}, {{Sha256Avx512, 16, 1.66}}}},
    {Algorithm::kSha512, 8, {{}, {}, {{Sha512Avx512, 8, 2.05}}}},
    {Algorithm::kSha384, 8, {{}, {}, {{Sha512Avx512, 8, 2.05}}}},
    // BLAKE3 gathers whole chunks into digest/blake3's wide kernels, one
    // 32-bit chaining word per chunk and lane. Its single stream is as wide,
    // over one file's chunks: on files of 8 MiB the lanes gain little (2649
    // against 2490 MB/s with AVX-512, 1947 with AVX2, on a 2.6 GHz Xeon),
    // and they pay where files have fewer chunks than the vector has lanes.
    {Algorithm::kBlake3, 4, {{}, {{nullptr, 8, 0.78}}, {{nullptr, 16, 1.06}}}},
};
// clang-format on

constexpr std::size_t kVectorBytes = 64;

constexpr bool KernelsFit() {
  for (const AlgorithmKernels& entry : kKernels) {
    for (const KernelEntry& kernel : entry.kernels) {
      if (kernel.kernel.lanes > kMaxLanes || kernel.kernel.lanes * entry.word_bytes > kVectorBytes) return false;
    }
  }
  return true;
}
static_assert(KernelsFit());

// The widest path the processor and its operating system run.
// __builtin_cpu_supports also checks that the system saves the registers.
LanePath WidestPath() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return LanePath::kAvx512;
  if (__builtin_cpu_supports("avx2")) return LanePath::kAvx2;
  return LanePath::kOff;
}

LanePath ProcessorPath() {
  static const LanePath widest = WidestPath();
  return widest;
}

struct PathName {
  std::string_view name;
  LanePath path;
};
constexpr PathName kPathNames[] = {{"off", LanePath::kOff}, {"avx2", LanePath::kAvx2}, {"avx512", LanePath::kAvx512}};

// The widest path NINESUM_LANES allows: any value it does not name allows all.
LanePath AllowedPath() {
  const char* value = std::getenv("NINESUM_LANES");
  if (value == nullptr) return LanePath::kAvx512;
  for (const PathName& entry : kPathNames) {
    if (entry.name == value) return entry.path;
  }
  return LanePath::kAvx512;
}

const KernelEntry* FindKernel(Algorithm algorithm, LanePath path) {
  if (ProcessorPath() < path) return nullptr;
  for (const AlgorithmKernels& entry : kKernels) {
    if (entry.algorithm == algorithm) return &entry.kernels[static_cast<int>(path)];
  }
  return nullptr;
}

}  // namespace

// CPUID leaf 7: EBX bit 29 is the SHA extensions. (clang 14's
// __builtin_cpu_supports has no name for them.)
bool HasShaExtensions() {
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && ((ebx >> 29) & 1U) != 0;
  }();
  return has;
}

LanePath ChosenLanePath() {
  static const LanePath chosen = std::min(AllowedPath(), ProcessorPath());
  return chosen;
}

LaneKernel LanesFor(Algorithm algorithm, std::optional<LanePath> path) {
  // ChosenLanePath() only where asked for: it reads NINESUM_LANES once.
  const KernelEntry* entry = FindKernel(algorithm, path ? *path : ChosenLanePath());
  if (entry == nullptr) return {};
  if (!path && entry->slower_than_sha_extensions && HasShaExtensions()) return {};
  return entry->kernel;
}
