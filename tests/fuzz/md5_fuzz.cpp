// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The digest layer's MD5, which is computed by digest/md5, gives libgcrypt's
// MD5 digest for any message fed in any pieces, and so does a copy of its
// state taken between two pieces and fed the rest.
//
// The input is a header of four bytes and a body. Header byte 0 picks the
// message: below 10 it names one of the lengths where the padding changes
// shape, and the body is repeated to that length; otherwise the body is the
// message. Bytes 1 and 2 seed the piece sizes (0 to 130 bytes, so pieces
// fill, straddle and skip whole blocks), byte 3 says after which piece the
// state is copied.
#include <gcrypt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>

#include "base/tools.h"
#include "digest/digest.h"
#include "edge_message.h"

namespace {

constexpr std::size_t kEdgeLengths[] = {0, 55, 56, 63, 64, 65, 119, 120, 127, 128};
constexpr std::size_t kHeader = 4;

std::string Message(const uint8_t* data, size_t size) { return EdgeMessage(data, size, kHeader, 0, kEdgeLengths); }

std::string LibraryMd5(const std::string& message) {
  gcry_md_hd_t handle = nullptr;
  if (gcry_md_open(&handle, GCRY_MD_MD5, 0) != 0) std::abort();
  gcry_md_write(handle, message.data(), message.size());
  const unsigned char* digest = gcry_md_read(handle, GCRY_MD_MD5);
  if (digest == nullptr) std::abort();
  std::string hex = HexDigest(std::span<const unsigned char>(digest, 16));
  gcry_md_close(handle);
  return hex;
}

std::string Finish(Digest& state) {
  Result<std::string> hex = FinishHex(state);
  if (!hex) std::abort();
  return *hex;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Starting the digest layer starts the library, which the reference uses.
  static const bool started = static_cast<bool>(StartDigests(*FindTool("md5sum"), "md5_fuzz"));
  if (!started) std::abort();
  auto header = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0; };
  const std::string message = Message(data, size);
  std::uint32_t seed = header(1) << 8 | header(2) | 1;
  const unsigned copy_after = header(3) % 16;

  Result<DigestState> state = NewDigest(Algorithm::kMd5);
  if (!state) std::abort();
  DigestState copy;
  std::size_t offset = 0;
  for (unsigned piece = 0; offset < message.size() || copy == nullptr; ++piece) {
    if (copy == nullptr && (piece == copy_after || offset == message.size())) {
      Result<DigestState> copied = CopyDigest(**state);
      if (!copied) std::abort();
      copy = std::move(*copied);
    }
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    const std::size_t n = std::min<std::size_t>(seed % 131, message.size() - offset);
    const std::span<const char> bytes(message.data() + offset, n);
    AddBytes(**state, bytes);
    if (copy != nullptr) AddBytes(*copy, bytes);
    offset += n;
  }
  const std::string expected = LibraryMd5(message);
  if (Finish(**state) != expected || Finish(*copy) != expected) std::abort();
  return 0;
}
