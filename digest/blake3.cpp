// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/blake3.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "digest/blake3_kernels.h"
#include "digest/blake3_rounds.h"

namespace {

// One 32-bit word per "lane", for the shared rounds.
struct Scalar {
  using Vec = std::uint32_t;
  static Vec Set1(std::uint32_t x) { return x; }
  static Vec Add(Vec a, Vec b) { return a + b; }
  static Vec Xor(Vec a, Vec b) { return a ^ b; }
  template <int n>
  static Vec Rol(Vec x) {
    return std::rotl(x, n);
  }
};

std::uint32_t LoadLittleEndian(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

Blake3Words Compress(const Blake3Words& cv, const unsigned char* block, std::uint32_t block_len, std::uint64_t counter,
                     std::uint32_t flags) {
  std::uint32_t h[8];
  std::uint32_t m[16];
  std::copy(cv.begin(), cv.end(), h);
  for (std::size_t i = 0; i < 16; ++i) m[i] = LoadLittleEndian(block + 4 * i);
  Blake3Compress<Scalar>(h, m, static_cast<std::uint32_t>(counter), static_cast<std::uint32_t>(counter >> 32),
                         block_len, flags);
  Blake3Words next;
  std::copy(h, h + 8, next.begin());
  return next;
}

// A compression not yet made: the last one of a chunk or a parent, which
// gives a chaining value, or with the root flag the digest.
struct Output {
  Blake3Words cv;
  std::array<unsigned char, 64> block;
  std::uint32_t block_len;
  std::uint64_t counter;
  std::uint32_t flags;
};

Blake3Words ChainingValue(const Output& out) {
  return Compress(out.cv, out.block.data(), out.block_len, out.counter, out.flags);
}

Blake3Digest RootDigest(const Output& out) {
  const Blake3Words words = Compress(out.cv, out.block.data(), out.block_len, 0, out.flags | kRoot);
  Blake3Digest digest;
  for (std::size_t i = 0; i < 8; ++i) {
    for (std::size_t b = 0; b < 4; ++b) digest[4 * i + b] = static_cast<unsigned char>(words[i] >> (8 * b));
  }
  return digest;
}

Output ParentOutput(const Blake3Words& left, const Blake3Words& right) {
  Output out{kBlake3Iv, {}, kBlake3BlockBytes, 0, kParent};
  for (std::size_t i = 0; i < 8; ++i) {
    for (std::size_t b = 0; b < 4; ++b) {
      out.block[4 * i + b] = static_cast<unsigned char>(left[i] >> (8 * b));
      out.block[32 + 4 * i + b] = static_cast<unsigned char>(right[i] >> (8 * b));
    }
  }
  return out;
}

std::uint32_t StartFlag(std::size_t blocks_compressed) { return blocks_compressed == 0 ? kChunkStart : 0; }

// The chunk of at most 1 KiB at `chunk`: every block compressed but the
// last, which is zero-padded (an empty chunk has one empty block).
Output ChunkOutput(std::span<const unsigned char> chunk, std::uint64_t counter) {
  const std::size_t blocks = chunk.empty() ? 1 : (chunk.size() + kBlake3BlockBytes - 1) / kBlake3BlockBytes;
  Blake3Words cv = kBlake3Iv;
  for (std::size_t b = 0; b + 1 < blocks; ++b) {
    cv = Compress(cv, chunk.data() + b * kBlake3BlockBytes, kBlake3BlockBytes, counter, StartFlag(b));
  }
  const std::span<const unsigned char> last = chunk.subspan((blocks - 1) * kBlake3BlockBytes);
  Output out{cv, {}, static_cast<std::uint32_t>(last.size()), counter, StartFlag(blocks - 1) | kChunkEnd};
  std::copy(last.begin(), last.end(), out.block.begin());
  return out;
}

// The node over `message`, whose first chunk is number `counter`: a chunk,
// or a parent whose left subtree holds the most chunks that are a power of
// two and leave the right one at least one byte.
Output TreeOutput(std::span<const unsigned char> message, std::uint64_t counter) {
  if (message.size() <= kBlake3ChunkBytes) return ChunkOutput(message, counter);
  const std::size_t left_chunks = std::bit_floor((message.size() - 1) / kBlake3ChunkBytes);
  const std::size_t left_bytes = left_chunks * kBlake3ChunkBytes;
  return ParentOutput(ChainingValue(TreeOutput(message.first(left_bytes), counter)),
                      ChainingValue(TreeOutput(message.subspan(left_bytes), counter + left_chunks)));
}

std::size_t ChunkLength(const Blake3& state) { return state.blocks_compressed * kBlake3BlockBytes + state.block_len; }

Output CurrentChunk(const Blake3& state) {
  Output out{state.chunk_cv, {}, state.block_len, state.chunk_counter, StartFlag(state.blocks_compressed) | kChunkEnd};
  std::copy(state.block.begin(), state.block.begin() + state.block_len, out.block.begin());
  return out;
}

void StartChunk(Blake3& state, std::uint64_t counter) {
  state.chunk_counter = counter;
  state.chunk_cv = kBlake3Iv;
  state.block_len = 0;
  state.blocks_compressed = 0;
}

// Subtrees wait on the stack until later input shows they are complete
// and not the root. After `chunks` chunks the tree has one complete
// subtree per one bit of that count: entries beyond those are merged.
void MergeStack(Blake3& state, std::uint64_t chunks) {
  const auto kept = static_cast<std::size_t>(std::popcount(chunks - state.first_chunk));
  while (state.stack_len > kept) {
    state.stack[state.stack_len - 2u] =
        ChainingValue(ParentOutput(state.stack[state.stack_len - 2u], state.stack[state.stack_len - 1u]));
    --state.stack_len;
  }
}

void PushChainingValue(Blake3& state, const Blake3Words& cv, std::uint64_t chunks_before) {
  MergeStack(state, chunks_before);
  state.stack[state.stack_len++] = cv;
}

// Halves `count` chaining values (a power of two) pairwise into their
// parents, in place, until `until` are left.
std::size_t ReduceToParents(const Blake3Kernel& kernel, Blake3Words* cvs, std::size_t count, std::size_t until) {
  for (; count > until; count /= 2) kernel.parents(cvs, count / 2, cvs);
  return count;
}

// The most chunks compressed together: their chaining values sit on the
// stack of the calling thread.
constexpr std::size_t kBatchChunks = 128;

// Whole chunks straight from the input, a complete subtree at a time: as
// many as the input has and the position allows, up to a batch, through
// the kernel, then halved into parents down to the subtree's two children,
// which wait on the stack like any other. Even the last batch may end the
// message: Blake3Finish makes the root of the stack's top two.
std::size_t AddWholeChunks(Blake3& state, const unsigned char* input, std::size_t chunks) {
  Blake3Words cvs[kBatchChunks];
  std::size_t done = 0;
  while (done < chunks) {
    std::size_t count = std::bit_floor(std::min(kBatchChunks, chunks - done));
    while ((state.chunk_counter - state.first_chunk) % count != 0) count /= 2;
    state.kernel->chunks(input + done * kBlake3ChunkBytes, count, state.chunk_counter, cvs);
    const std::size_t left = ReduceToParents(*state.kernel, cvs, count, 2);
    for (std::size_t i = 0; i < left; ++i) {
      PushChainingValue(state, cvs[i], state.chunk_counter + i * (count / left));
    }
    StartChunk(state, state.chunk_counter + count);
    done += count;
  }
  return chunks * kBlake3ChunkBytes;
}

}  // namespace

void Blake3ChunksScalar(const unsigned char* input, std::size_t count, std::uint64_t counter, Blake3Words* out) {
  for (std::size_t c = 0; c < count; ++c) {
    Blake3Words cv = kBlake3Iv;
    const unsigned char* chunk = input + c * kBlake3ChunkBytes;
    for (std::size_t b = 0; b < kBlake3BlocksPerChunk; ++b) {
      const std::uint32_t end = b + 1 == kBlake3BlocksPerChunk ? kChunkEnd : 0;
      cv = Compress(cv, chunk + b * kBlake3BlockBytes, kBlake3BlockBytes, counter + c, StartFlag(b) | end);
    }
    out[c] = cv;
  }
}

void Blake3GatheredScalar(const unsigned char* const* inputs, const std::uint64_t* counters, std::size_t count,
                          Blake3Words* out) {
  for (std::size_t i = 0; i < count; ++i) Blake3ChunksScalar(inputs[i], 1, counters[i], out + i);
}

void Blake3ParentsScalar(const Blake3Words* children, std::size_t count, Blake3Words* out) {
  for (std::size_t p = 0; p < count; ++p) out[p] = ChainingValue(ParentOutput(children[2 * p], children[2 * p + 1]));
}

const Blake3Kernel* Blake3KernelFor(LanePath path) {
  static constexpr Blake3Kernel kScalar = {Blake3ChunksScalar, Blake3GatheredScalar, Blake3ParentsScalar};
  static constexpr const Blake3Kernel* kKernels[] = {&kScalar, &kBlake3Avx2, &kBlake3Avx512};
  if (path > ChosenLanePath()) return nullptr;
  return kKernels[static_cast<std::size_t>(path)];
}

Blake3 NewBlake3() { return NewBlake3(Blake3KernelFor(ChosenLanePath())); }

Blake3 NewBlake3(const Blake3Kernel* kernel) {
  Blake3 state;
  state.kernel = kernel;
  StartChunk(state, 0);
  return state;
}

void Blake3Add(Blake3& state, std::span<const char> bytes) {
  const auto* input = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  while (left > 0) {
    // A full chunk with more to come is not the last: it goes on the stack.
    if (ChunkLength(state) == kBlake3ChunkBytes) {
      PushChainingValue(state, ChainingValue(CurrentChunk(state)), state.chunk_counter);
      StartChunk(state, state.chunk_counter + 1);
    }
    // Between chunks, with more than one to come, every whole chunk at
    // once: the message then has two chunks at least, so none is the root.
    if (ChunkLength(state) == 0 && left > kBlake3ChunkBytes) {
      const std::size_t taken = AddWholeChunks(state, input, left / kBlake3ChunkBytes);
      input += taken;
      left -= taken;
      continue;
    }
    if (state.block_len == kBlake3BlockBytes) {
      state.chunk_cv = Compress(state.chunk_cv, state.block.data(), kBlake3BlockBytes, state.chunk_counter,
                                StartFlag(state.blocks_compressed));
      ++state.blocks_compressed;
      state.block_len = 0;
    }
    const std::size_t take = std::min<std::size_t>(kBlake3BlockBytes - state.block_len, left);
    std::memcpy(state.block.data() + state.block_len, input, take);
    state.block_len = static_cast<std::uint8_t>(state.block_len + take);
    input += take;
    left -= take;
  }
  // Bytes in the current chunk show that the stack's subtrees are not the
  // root; Blake3Finish then folds the stack onto the current chunk alone.
  if (ChunkLength(state) > 0) MergeStack(state, state.chunk_counter);
}

namespace {

// The node at the top of the tree over what `state` has taken in: the
// stack folded onto the current chunk, or onto the stack's top two where
// the current chunk is empty (there are then two at least).
Output TopNode(const Blake3& state) {
  Output out = CurrentChunk(state);
  std::size_t below = state.stack_len;
  if (below > 0 && ChunkLength(state) == 0) {
    out = ParentOutput(state.stack[below - 2], state.stack[below - 1]);
    below -= 2;
  }
  while (below > 0) {
    --below;
    out = ParentOutput(state.stack[below], ChainingValue(out));
  }
  return out;
}

}  // namespace

Blake3Digest Blake3Finish(const Blake3& state) { return RootDigest(TopNode(state)); }

Blake3 NewBlake3Subtree(const Blake3Kernel* kernel, std::uint64_t first_chunk) {
  Blake3 state = NewBlake3(kernel);
  state.first_chunk = first_chunk;
  StartChunk(state, first_chunk);
  return state;
}

Blake3Words Blake3SubtreeFinish(const Blake3& state) { return ChainingValue(TopNode(state)); }

void Blake3AddSubtree(Blake3& state, const Blake3Words& cv, std::uint64_t chunks) {
  PushChainingValue(state, cv, state.chunk_counter);
  StartChunk(state, state.chunk_counter + chunks);
}

Blake3Digest Blake3Of(std::span<const unsigned char> message) { return RootDigest(TreeOutput(message, 0)); }
