// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/lane_buffers.h"

#include <algorithm>
#include <cerrno>
#include <new>

Result<LaneBuffers> NewLaneBuffers(std::size_t lanes, std::size_t block_bytes, std::size_t read_bytes) {
  LaneBuffers buffers;
  // A lane reads only while it holds less than a block, so the buffer
  // needs the read, a block's remainder before it and the padding after.
  buffers.capacity = std::max(read_bytes, block_bytes) + block_bytes + kLanePadRoom;
  while (buffers.count < std::min(lanes, kMaxLanes)) {
    unsigned char* buffer = new (std::nothrow) unsigned char[buffers.capacity]();
    if (buffer == nullptr) break;
    buffers.buffers[buffers.count++].reset(buffer);
  }
  if (buffers.count == 0) return ErrnoFailure(ENOMEM);
  return buffers;
}
