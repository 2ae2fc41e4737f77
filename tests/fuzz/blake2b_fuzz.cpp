// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// digest/blake2b, at every length b2sum -l writes, gives libb2's digest
// (the reference here, and nowhere in the program) for any message fed in
// any pieces, and so does a copy of its state taken between two pieces
// and fed the rest.
//
// The input is a header of four bytes and a body. Header byte 0 picks the
// digest length (8 to 512 bits); byte 1 below 12 names one of the lengths
// where the last block changes shape, and the body is repeated to that
// length, otherwise the body is the message. Bytes 2 and 3 seed the piece
// sizes (0 to 300 bytes, so pieces fill, straddle and skip whole blocks)
// and say after which piece the state is copied.
#include <blake2.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "digest/blake2b.h"
#include "edge_message.h"

namespace {

constexpr std::size_t kEdgeLengths[] = {0, 1, 127, 128, 129, 255, 256, 257, 383, 384, 385, 1024};
constexpr std::size_t kHeader = 4;

std::string Message(const uint8_t* data, size_t size) { return EdgeMessage(data, size, kHeader, 1, kEdgeLengths); }

std::string Reference(const std::string& message, std::size_t digest_size) {
  unsigned char digest[kBlake2bMaxSize];
  if (blake2b(digest, message.data(), nullptr, digest_size, message.size(), 0) != 0) std::abort();
  return std::string(reinterpret_cast<const char*>(digest), digest_size);
}

std::string Ours(const Blake2b& state) {
  const auto digest = Blake2bFinish(state);
  return std::string(reinterpret_cast<const char*>(digest.data()), state.digest_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto header = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0; };
  const std::size_t digest_size = header(0) % kBlake2bMaxSize + 1;
  const std::string message = Message(data, size);
  std::uint32_t seed = header(2) << 8 | header(3) | 1;
  const unsigned copy_after = header(3) % 16;

  Blake2b state = Blake2bStart(digest_size);
  Blake2b copy;
  bool copied = false;
  std::size_t offset = 0;
  for (unsigned piece = 0; offset < message.size() || !copied; ++piece) {
    if (!copied && (piece == copy_after || offset == message.size())) {
      copy = state;
      copied = true;
    }
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    const std::size_t n = std::min<std::size_t>(seed % 301, message.size() - offset);
    const std::span<const char> bytes(message.data() + offset, n);
    Blake2bAdd(state, bytes);
    if (copied) Blake2bAdd(copy, bytes);
    offset += n;
  }
  const std::string expected = Reference(message, digest_size);
  if (Ours(state) != expected || Ours(copy) != expected) std::abort();
  return 0;
}
