// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Every BLAKE3 path gives the scalar one-shot reference's digest for any
// message fed in any pieces: the incremental state on each kernel the
// processor has (scalar, AVX2, AVX-512), and on the widest a copy of it
// taken between two pieces and fed the rest.
//
// The input is a header of six bytes and a body. Byte 0 picks the
// message's size class (mostly up to 2 KiB, sometimes up to 12 KiB, now and
// then up to 48 KiB, so that 16-chunk batches, their parents and deep
// stacks come up without making each run slow), bytes 1 and 2 its length within the
// class; the body, mixed with each byte's position so that no two chunks
// are alike, fills it. Bytes 3 and 4 seed the piece sizes (within a block,
// around a chunk, or many chunks), byte 5 says after which piece the copy
// is taken and how many chunks the subtrees of a large file's pieces have
// (the threads of one file each digest such a subtree).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "digest/blake3.h"
#include "digest/digest.h"  // HexDigest

namespace {

constexpr std::size_t kHeader = 6;

std::size_t Length(unsigned shape, unsigned within) {
  if (shape < 224) return within % 2049;
  if (shape < 254) return within % (12 * 1024 + 1);
  return within % (48 * 1024 + 1);
}

std::vector<unsigned char> Message(const uint8_t* data, size_t size) {
  auto header = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0; };
  std::vector<unsigned char> message(Length(header(0), header(1) << 8 | header(2)));
  const std::size_t body = size > kHeader ? size - kHeader : 0;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const auto mix = static_cast<unsigned char>((i * 0x9E3779B1U) >> 24);
    message[i] = static_cast<unsigned char>((body > 0 ? data[kHeader + i % body] : 0) ^ mix);
  }
  return message;
}

struct Pieces {
  std::uint32_t seed;
  std::size_t Next() {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    switch (seed % 3) {
      case 0: return seed >> 8 & 127;
      case 1: return 1000 + (seed >> 8) % 50;
      default: return (seed >> 8) % (40 * 1024);
    }
  }
};

// The digest of `message` fed in pieces; into `copied`, where asked, that
// of a copy taken after `copy_after` pieces.
std::string Streamed(const Blake3Kernel* kernel, const std::vector<unsigned char>& message, std::uint32_t seed,
                     unsigned copy_after, std::string* copied) {
  const char* bytes = reinterpret_cast<const char*>(message.data());
  Blake3 state = NewBlake3(kernel);
  Blake3 copy;
  bool have_copy = copied == nullptr;
  Pieces pieces{seed};
  for (unsigned piece = 0, offset = 0; offset < message.size() || !have_copy; ++piece) {
    if (!have_copy && (piece == copy_after || offset == message.size())) {
      copy = state;
      have_copy = true;
    }
    const std::size_t n = std::min(pieces.Next(), message.size() - offset);
    Blake3Add(state, {bytes + offset, n});
    if (have_copy && copied != nullptr) Blake3Add(copy, {bytes + offset, n});
    offset += static_cast<unsigned>(n);
  }
  if (copied != nullptr) *copied = HexDigest(Blake3Finish(copy));
  return HexDigest(Blake3Finish(state));
}

// The digest of `message` cut into complete subtrees of `chunks` chunks,
// each digested apart and taken in whole, then the bytes after the last.
std::string InSubtrees(const Blake3Kernel* kernel, const std::vector<unsigned char>& message, std::size_t chunks) {
  const char* bytes = reinterpret_cast<const char*>(message.data());
  const std::size_t subtree = chunks * kBlake3ChunkBytes;
  Blake3 state = NewBlake3(kernel);
  std::size_t done = 0;
  for (; done + subtree <= message.size(); done += subtree) {
    Blake3 part = NewBlake3Subtree(kernel, done / kBlake3ChunkBytes);
    Blake3Add(part, {bytes + done, subtree});
    Blake3AddSubtree(state, Blake3SubtreeFinish(part), chunks);
  }
  Blake3Add(state, {bytes + done, message.size() - done});
  return HexDigest(Blake3Finish(state));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto header = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0; };
  const std::vector<unsigned char> message = Message(data, size);
  const std::uint32_t seed = header(3) << 8 | header(4) | 1;
  const unsigned copy_after = header(5) % 16;
  const std::string expected = HexDigest(Blake3Of(message));
  const LanePath widest = ChosenLanePath();
  for (LanePath path : {LanePath::kOff, LanePath::kAvx2, LanePath::kAvx512}) {
    const Blake3Kernel* kernel = Blake3KernelFor(path);
    if (kernel == nullptr) continue;
    std::string copied = expected;
    if (Streamed(kernel, message, seed, copy_after, path == widest ? &copied : nullptr) != expected) std::abort();
    if (copied != expected) std::abort();
  }
  // Subtrees of 2 to 32 chunks, where the message has two of them at least.
  const std::size_t chunks = std::size_t{2} << (header(5) >> 4) % 5;
  if (message.size() >= 2 * chunks * kBlake3ChunkBytes &&
      InSubtrees(Blake3KernelFor(widest), message, chunks) != expected) {
    std::abort();
  }
  return 0;
}
