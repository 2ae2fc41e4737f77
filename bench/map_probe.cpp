// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Mapping a file against reading it, for the verifier's reading path. Not a
// test: for each way of getting at the bytes it digests the files given,
// the ways interleaved run by run, and prints the median wall time and the
// median CPU time (user + system) of the whole process:
//   read      read() into a 256 KiB buffer, as the verifier reads
//   map       one mmap of the whole file, MADV_SEQUENTIAL, digested in place
//   willneed  the same with MADV_WILLNEED as well
//   populate  MAP_POPULATE windows of 4 MiB, each unmapped once digested
// The digests are those of the digest layer, by the names of its table
// ("SHA-256", "XXH3"), plus "none" (every 8th byte summed: the cost of the
// bytes alone). "A+B" reads each file
// twice, for A and then for B, as a second read for other candidates does.
// Usage: map_probe [--threads N] [--runs R] [--modes m,m] ALGO FILE...
// Build: cmake --build build --target map_probe
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/algorithms.h"
#include "base/tools.h"
#include "digest/digest.h"

namespace {

constexpr std::size_t kBlock = 256 * 1024;
constexpr std::size_t kWindow = 4u << 20;

// One digest being fed: the digest layer's, or a plain byte sum.
struct Feed {
  std::string name;
  DigestState state;
  std::uint64_t sum = 0;

  void Add(const char* bytes, std::size_t n) {
    if (state) {
      AddBytes(*state, {bytes, n});
    } else {
      for (std::size_t i = 0; i < n; i += 8) sum += static_cast<unsigned char>(bytes[i]);
    }
  }
  std::uint64_t Finish() {
    if (state) return FinishHex(*state)->size();
    return sum;
  }
};

bool MakeFeed(const std::string& name, Feed& feed) {
  feed.name = name;
  if (name == "none") return true;
  for (const AlgorithmInfo& row : kAlgorithms) {
    if (row.name != name) continue;
    Result<DigestState> state = NewDigest(row.algorithm);
    if (!state) return false;
    feed.state = std::move(*state);
    return true;
  }
  return false;
}

using Way = std::function<void(int fd, std::size_t size, Feed& feed)>;

void ByRead(int fd, std::size_t, Feed& feed) {
  static thread_local std::vector<char> block(kBlock);
  for (;;) {
    const ssize_t n = read(fd, block.data(), block.size());
    if (n <= 0) return;
    feed.Add(block.data(), static_cast<std::size_t>(n));
  }
}

void InPlace(const char* at, std::size_t size, Feed& feed) {
  for (std::size_t done = 0; done < size; done += kBlock) feed.Add(at + done, std::min(kBlock, size - done));
}

void ByMap(int fd, std::size_t size, Feed& feed, int advice) {
  if (size == 0) return;
  void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED) return;
  madvise(at, size, MADV_SEQUENTIAL);
  if (advice != 0) madvise(at, size, advice);
  InPlace(static_cast<const char*>(at), size, feed);
  munmap(at, size);
}

void ByWindows(int fd, std::size_t size, Feed& feed) {
  for (std::size_t offset = 0; offset < size; offset += kWindow) {
    const std::size_t length = std::min(kWindow, size - offset);
    void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(offset));
    if (at == MAP_FAILED) return;
    InPlace(static_cast<const char*>(at), length, feed);
    munmap(at, length);
  }
}

struct Mode {
  std::string name;
  Way way;
};

const std::vector<Mode>& Modes() {
  static const std::vector<Mode> modes = {
      {"read", ByRead},
      {"map", [](int fd, std::size_t size, Feed& feed) { ByMap(fd, size, feed, 0); }},
      {"willneed", [](int fd, std::size_t size, Feed& feed) { ByMap(fd, size, feed, MADV_WILLNEED); }},
      {"populate", ByWindows},
  };
  return modes;
}

std::vector<std::string> Split(std::string_view text, char by) {
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(by, at);
    parts.emplace_back(text.substr(at, end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

std::atomic<std::uint64_t> sink{0};

// Every file, each read once per digest of `algos`, by `mode`.
bool DigestFile(const std::string& path, const std::vector<std::string>& algos, const Mode& mode) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  fstat(fd, &st);
  const auto size = static_cast<std::size_t>(st.st_size);
  if (mode.name == "read" && size > kBlock) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  for (std::size_t i = 0; i < algos.size(); ++i) {
    if (i > 0) lseek(fd, 0, SEEK_SET);
    Feed feed;
    if (!MakeFeed(algos[i], feed)) return false;
    mode.way(fd, size, feed);
    sink += feed.Finish();
  }
  close(fd);
  return true;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t threads = 1;
  int runs = 5;
  std::string wanted = "read,map,willneed,populate";
  int at = 1;
  for (; at + 1 < argc && argv[at][0] == '-'; at += 2) {
    const std::string_view option = argv[at];
    if (option == "--threads") threads = std::strtoul(argv[at + 1], nullptr, 10);
    if (option == "--runs") runs = std::atoi(argv[at + 1]);
    if (option == "--modes") wanted = argv[at + 1];
  }
  if (argc - at < 2) {
    std::fprintf(stderr, "usage: map_probe [--threads N] [--runs R] [--modes m,m] ALGO[+ALGO] FILE...\n");
    return 2;
  }
  if (!StartDigests(ToolNames[0], "map_probe")) return 1;
  const std::vector<std::string> algos = Split(argv[at], '+');
  const std::vector<std::string> files(argv + at + 1, argv + argc);
  std::vector<Mode> modes;
  for (const std::string& name : Split(wanted, ',')) {
    for (const Mode& mode : Modes()) {
      if (mode.name == name) modes.push_back(mode);
    }
  }
  std::vector<std::vector<double>> walls(modes.size()), cpus(modes.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t m = 0; m < modes.size(); ++m) {
      std::atomic<std::size_t> next{0};
      std::atomic<bool> failed{false};
      const double cpu0 = CpuSeconds();
      const auto wall0 = std::chrono::steady_clock::now();
      std::vector<std::thread> pool;
      for (std::size_t t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
          for (std::size_t i; (i = next++) < files.size();) {
            if (!DigestFile(files[i], algos, modes[m])) failed = true;
          }
        });
      }
      for (std::thread& thread : pool) thread.join();
      walls[m].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
      cpus[m].push_back(CpuSeconds() - cpu0);
      if (failed) {
        std::fprintf(stderr, "map_probe: %s failed\n", argv[at]);
        return 1;
      }
    }
  }
  std::printf("| %s, %zu files, %zu threads | wall s (median of %d) | CPU s |\n|---|---:|---:|\n", argv[at],
              files.size(), threads, runs);
  for (std::size_t m = 0; m < modes.size(); ++m) {
    std::printf("| %s | %.3f | %.3f |\n", modes[m].name.c_str(), Median(walls[m]), Median(cpus[m]));
  }
  return sink == 42 ? 3 : 0;
}
