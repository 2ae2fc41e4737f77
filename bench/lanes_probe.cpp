// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Throughput of the lanes on one core, beside the single stream (libgcrypt's;
// BLAKE3's own) fed in 8 KiB updates. Not a test: it prints MB/s of CPU time (user and
// system), best of a few runs, per digest and path:
//   kernel  the lanes' blocks digested from their buffers, no reading
//   files   DigestFilesInLanes over files in memory (memfd), read() included
// and, with --read-sizes, the files rate for several per-lane read sizes.
// Build: cmake --build build --target lanes_probe; run build/lanes_probe.
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/tools.h"
#include "digest/digest.h"
#include "digest/lane_files.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr int kRuns = 3;

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The best rate of kRuns runs of `work`, which digests `bytes` bytes.
double BestRate(std::size_t bytes, const std::function<void()>& work) {
  double best = 0;
  for (int run = 0; run < kRuns; ++run) {
    const double start = CpuSeconds();
    work();
    const double rate = static_cast<double>(bytes) / 1e6 / (CpuSeconds() - start);
    if (rate > best) best = rate;
  }
  return best;
}

double LibraryRate(Algorithm algorithm, std::size_t bytes) {
  const std::vector<char> update(8192, 'x');
  return BestRate(bytes, [&] {
    Result<DigestState> state = NewDigest(algorithm);
    if (!state) return;
    for (std::size_t done = 0; done < bytes; done += update.size()) AddBytes(**state, update);
    (void)FinishHex(**state);
  });
}

// Whole buffers of blocks in every lane, digested again and again.
double KernelRate(Algorithm algorithm, LanePath path, std::size_t bytes) {
  Result<LaneSetPtr> set = NewLaneSet(algorithm, path);
  if (!set) return 0;
  LaneSet& lanes = **set;
  const std::size_t width = LaneWidth(lanes);
  for (std::size_t lane = 0; lane < width; ++lane) StartLane(lanes, lane);
  return BestRate(bytes, [&] {
    std::size_t done = 0;
    while (done < bytes) {
      for (std::size_t lane = 0; lane < width; ++lane) {
        // Whole blocks of either size: 128 bytes is two of 64.
        const std::size_t whole = LaneSpace(lanes, lane).size() / 128 * 128;
        FillLane(lanes, lane, whole);
        done += whole;
      }
      while (CompressLanes(lanes) > 0) {
      }
    }
  });
}

// `count` files of `file_bytes` each, all views of one memfd, digested by
// DigestFilesInLanes.
double FilesRate(Algorithm algorithm, LanePath path, int memfd, std::size_t file_bytes, std::size_t count,
                 std::size_t read_bytes = kLaneReadBytes) {
  const std::string name = "/proc/self/fd/" + std::to_string(memfd);
  return BestRate(file_bytes * count, [&] {
    std::vector<int> fds;
    for (std::size_t i = 0; i < count; ++i) fds.push_back(open(name.c_str(), O_RDONLY | O_CLOEXEC));
    std::size_t next = 0;
    const Status run = DigestFilesInLanes(
        algorithm, path,
        [&]() -> std::optional<LaneFile> {
          if (next == fds.size() || fds[next] < 0) return std::nullopt;
          return LaneFile{fds[next], next++};
        },
        [](const LaneOutcome&) {}, read_bytes);
    for (int fd : fds) close(fd);
    if (!run) std::fprintf(stderr, "lanes_probe: %s\n", run.failure().reason.c_str());
  });
}

struct Named {
  const char* name;
  Algorithm algorithm;
};
constexpr Named kProbedAlgorithms[] = {{"MD5", Algorithm::kMd5},
                                       {"SHA-1", Algorithm::kSha1},
                                       {"SHA-256", Algorithm::kSha256},
                                       {"SHA-512", Algorithm::kSha512},
                                       {"BLAKE3", Algorithm::kBlake3}};
struct NamedPath {
  const char* name;
  LanePath path;
};
constexpr NamedPath kPaths[] = {{"AVX2", LanePath::kAvx2}, {"AVX-512", LanePath::kAvx512}};

}  // namespace

int main(int argc, char** argv) {
  const bool read_sizes = argc > 1 && std::string_view(argv[1]) == "--read-sizes";
  const std::size_t bytes = 256 * 1024 * 1024;
  constexpr std::size_t kFileBytes = 8 * 1024 * 1024;
  const int memfd = memfd_create("lanes_probe", MFD_CLOEXEC);
  const std::vector<char> contents(kFileBytes, 'y');
  if (memfd < 0 || write(memfd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    std::perror("lanes_probe: memfd");
    return 1;
  }
  std::printf("MB/s per core (CPU time), %.0f MiB per run, best of %d\n\n", static_cast<double>(bytes) / kMiB, kRuns);
  std::printf("| digest | libgcrypt 8 KiB updates |");
  for (const NamedPath& p : kPaths) std::printf(" %s lanes kernel | %s lanes files |", p.name, p.name);
  std::printf("\n|---|---:|");
  for (std::size_t i = 0; i < std::size(kPaths); ++i) std::printf("---:|---:|");
  std::printf("\n");
  for (const Named& a : kProbedAlgorithms) {
    std::printf("| %s | %.0f |", a.name, LibraryRate(a.algorithm, bytes));
    for (const NamedPath& p : kPaths) {
      if (LanesFor(a.algorithm, p.path).lanes == 0) {
        std::printf(" - | - |");
        continue;
      }
      std::printf(" %.0f (%zu lanes) | %.0f |", KernelRate(a.algorithm, p.path, bytes),
                  LanesFor(a.algorithm, p.path).lanes,
                  FilesRate(a.algorithm, p.path, memfd, kFileBytes, bytes / kFileBytes));
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  if (read_sizes) {
    std::printf("\nFiles rate by per-lane read size, widest path\n\n| digest |");
    constexpr std::size_t kSizes[] = {16 * 1024, 32 * 1024, 64 * 1024, 128 * 1024, 256 * 1024};
    for (std::size_t size : kSizes) std::printf(" %zu KiB |", size / 1024);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < std::size(kSizes); ++i) std::printf("---:|");
    std::printf("\n");
    for (const Named& a : kProbedAlgorithms) {
      std::printf("| %s |", a.name);
      for (std::size_t size : kSizes) {
        std::printf(" %.0f |", FilesRate(a.algorithm, ChosenLanePath(), memfd, kFileBytes, bytes / kFileBytes, size));
      }
      std::printf("\n");
      std::fflush(stdout);
    }
  }
  close(memfd);
  return 0;
}
