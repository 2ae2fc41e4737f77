// The digest layer: one small interface over libgcrypt for all nine tools.
// A state is made fresh for a tool, fed bytes in any pieces, and finished
// into the lowercase hex text of its digest.
#pragma once

#include <gcrypt.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cmd/tools.h"

struct DigestCloser {
  void operator()(gcry_md_hd_t handle) const { gcry_md_close(handle); }
};
using DigestState = std::unique_ptr<gcry_md_handle, DigestCloser>;

// A fresh incremental state for `tool`; null when libgcrypt cannot make one
// (it only fails for want of memory).
DigestState NewDigest(const Tool& tool);

inline void AddBytes(const DigestState& state, const void* bytes, std::size_t size) {
  gcry_md_write(state.get(), bytes, size);
}

// Finishes the state and returns its digest as hex text.
std::string FinishHex(const DigestState& state, const Tool& tool);

// Two lowercase hex digits per byte, most significant digit first.
std::string HexDigest(std::span<const unsigned char> digest);

// The hex digest of `message` for the tool named `tool_name`, computed in
// one call. The name must be one of ToolNames.
std::string StrHash(std::string_view tool_name, std::string_view message);
