// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The mapped read against the whole-buffer digest: any file, in windows of
// one to four pages, gives the digests of its bytes and counts all of them;
// a file cut after it was looked at fails exactly where a whole page of
// the looked-at size lies past the new end (SIGBUS), and is otherwise read
// as the kernel shows it, the cut tail as zeros.
//
// Input: byte 0 picks the window (1 + byte % 4 pages), byte 1 the cut (0:
// none; else the file is cut to byte * size / 256 bytes), the rest is the
// file, stretched to several pages by repeating it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check/mapped_read.h"

namespace {

constexpr std::size_t kHeader = 2;

std::string FileBytes(const uint8_t* data, size_t size, std::size_t page) {
  const std::string body(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  std::string bytes(body.size() * (1 + page / 512), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = body[i % body.size()];
  return bytes;
}

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size <= kHeader) return 0;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::string bytes = FileBytes(data, size, page);
  const std::uint64_t window = (1u + data[0] % 4u) * page;
  const std::size_t cut = data[1] == 0 ? bytes.size() : data[1] * bytes.size() / 256;
  const int fd = memfd_create("mapped_read_fuzz", MFD_CLOEXEC);
  Check(fd >= 0);
  Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  Check(ftruncate(fd, static_cast<off_t>(cut)) == 0);
  Check(lseek(fd, 0, SEEK_SET) == 0);
  std::vector<DigestState> states;
  for (Algorithm algorithm : {Algorithm::kMd5, Algorithm::kSha1}) states.push_back(std::move(*NewDigest(algorithm)));
  FileProgress progress;
  const Status status = DigestMapped(fd, bytes.size(), states, progress, window);
  close(fd);
  const std::size_t readable = (cut + page - 1) / page * page;
  if (readable < bytes.size()) {
    Check(!status && status.failure().reason == "File shrank while it was read");
    return 0;
  }
  Check(static_cast<bool>(status));
  Check(progress.done.load() == bytes.size());
  const std::string seen = bytes.substr(0, cut) + std::string(bytes.size() - cut, '\0');
  Check(*FinishHex(*states[0]) == *StrHash("md5sum", seen));
  Check(*FinishHex(*states[1]) == *StrHash("sha1sum", seen));
  return 0;
}
