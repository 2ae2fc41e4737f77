// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/xxhash.h"

#include <cstring>
#include <new>

// Every function of the library inline and static, so that only those
// called here are compiled in. g++ sees through the digest's copy of a
// partial block into a warning that cannot happen (the copy is of the
// block's own bytes).
#define XXH_INLINE_ALL
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
#include <xxhash.h>
#pragma GCC diagnostic pop

namespace {

// Xxh reserves raw bytes for the library's state, so a state that outgrew them, or needed stricter
// alignment, stops the build here instead of overrunning memory at run time.
static_assert(sizeof(XXH3_state_t) <= sizeof(Xxh::state) && alignof(XXH3_state_t) <= alignof(Xxh));
static_assert(sizeof(XXH64_state_t) <= sizeof(Xxh::state) && sizeof(XXH32_state_t) <= sizeof(Xxh::state));

template <typename State>
State* As(Xxh& x) {
  // The object in these bytes was made by placement new in XxhStart, not declared as a State,
  // hence the launder. State must be the type that x.kind selected there; nothing checks it here.
  return std::launder(reinterpret_cast<State*>(x.state.data()));
}

template <typename State>
const State* As(const Xxh& x) {
  return std::launder(reinterpret_cast<const State*>(x.state.data()));
}

}  // namespace

Xxh XxhStart(XxhKind kind) {
  Xxh x;
  x.kind = kind;
  switch (kind) {
    // Placement new starts the object's lifetime in the buffer but sets none of its fields; the
    // reset does that and must come before the first update.
    case XxhKind::k32: XXH32_reset(new (x.state.data()) XXH32_state_t, 0); break;
    case XxhKind::k64: XXH64_reset(new (x.state.data()) XXH64_state_t, 0); break;
    case XxhKind::k3: XXH3_64bits_reset(new (x.state.data()) XXH3_state_t); break;
    case XxhKind::k128: XXH3_128bits_reset(new (x.state.data()) XXH3_state_t); break;
  }
  return x;
}

// Pieces may be cut anywhere: adding "ab" then "c" gives the digest of "abc". The kind must stay
// as XxhStart set it, since it picks the type the bytes are read as.
void XxhAdd(Xxh& x, std::span<const char> bytes) {
  switch (x.kind) {
    case XxhKind::k32: XXH32_update(As<XXH32_state_t>(x), bytes.data(), bytes.size()); break;
    case XxhKind::k64: XXH64_update(As<XXH64_state_t>(x), bytes.data(), bytes.size()); break;
    case XxhKind::k3: XXH3_64bits_update(As<XXH3_state_t>(x), bytes.data(), bytes.size()); break;
    case XxhKind::k128: XXH3_128bits_update(As<XXH3_state_t>(x), bytes.data(), bytes.size()); break;
  }
}

// Reading the digest leaves the state unchanged, so more bytes may be added afterwards and a later
// digest taken.
std::array<unsigned char, 16> XxhFinish(const Xxh& x) {
  // Zeroed because the shorter kinds fill only the front: k32 writes 4 bytes and the other 12 stay
  // 0.
  std::array<unsigned char, 16> digest{};
  switch (x.kind) {
    case XxhKind::k32: {
      XXH32_canonical_t c;
      // The canonical form fixes the byte order on any host: 0x01020304 is stored as 01 02 03 04.
      XXH32_canonicalFromHash(&c, XXH32_digest(As<XXH32_state_t>(x)));
      std::memcpy(digest.data(), c.digest, sizeof c.digest);
      break;
    }
    case XxhKind::k64:
    case XxhKind::k3: {
      XXH64_canonical_t c;
      XXH64_canonicalFromHash(
          &c, x.kind == XxhKind::k64 ? XXH64_digest(As<XXH64_state_t>(x)) : XXH3_64bits_digest(As<XXH3_state_t>(x)));
      std::memcpy(digest.data(), c.digest, sizeof c.digest);
      break;
    }
    case XxhKind::k128: {
      XXH128_canonical_t c;
      // The high 64 bits come first, then the low.
      XXH128_canonicalFromHash(&c, XXH3_128bits_digest(As<XXH3_state_t>(x)));
      std::memcpy(digest.data(), c.digest, sizeof c.digest);
      break;
    }
  }
  return digest;
}
