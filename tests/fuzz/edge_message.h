// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The message of a digest's fuzz input: a header, then a body. One header
// byte names a length where the digest's last block changes shape, and the
// body is repeated to that length; any other value leaves the body as the
// message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

inline std::string EdgeMessage(const uint8_t* data, size_t size, std::size_t header, std::size_t shape_byte,
                               std::span<const std::size_t> edge_lengths) {
  const uint8_t shape = size > shape_byte ? data[shape_byte] : 0;
  const std::string body =
      size > header ? std::string(reinterpret_cast<const char*>(data) + header, size - header) : std::string();
  if (shape >= edge_lengths.size()) return body;
  std::string message(edge_lengths[shape], '\0');
  for (std::size_t i = 0; i < message.size() && !body.empty(); ++i) message[i] = body[i % body.size()];
  return message;
}
