// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// The bytes of a checksum list as UTF-8, whatever editor saved it: a
// UTF-8 byte-order mark (Windows editors) is passed over, and a list in
// UTF-16 with its byte-order mark (PowerShell's `>`) is decoded as it is
// read, in memory that does not grow with the list.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

#include "base/result.h"

enum class ListEncoding { kUtf8, kUtf16Le, kUtf16Be };

class ListDecoder {
 public:
  // Where the list's bytes come from: one read into the buffer, its count,
  // 0 at the end (ReadSome on the list's descriptor).
  using Source = std::function<Result<std::size_t>(std::span<char>)>;

  explicit ListDecoder(Source source) : source_(std::move(source)) {}

  // The fewest bytes `Read` may be asked for: room for one character and
  // one replacement for a broken one.
  static constexpr std::size_t kMinimumRead = 8;

  // Puts the next bytes of the list, as UTF-8, at the start of `out` (at
  // least kMinimumRead bytes); their count, 0 only at the end. What is not
  // UTF-16 in a UTF-16 list (an unpaired surrogate, an odd last byte)
  // comes out as a NUL byte, which no list line may hold, so that its line
  // is improperly formatted rather than read as some other name.
  Result<std::size_t> Read(std::span<char> out);

  // What the list was found to be; kUtf8 until the first Read.
  ListEncoding encoding() const { return encoding_; }

 private:
  // Reads until the bytes at the start tell whether a byte-order mark is
  // there, and takes it out of them.
  [[nodiscard]] Status Start();
  Result<std::size_t> ReadUtf16(std::span<char> out);
  // Decodes one UTF-16 code unit into `out`; the bytes written.
  std::size_t PutUnit(unsigned unit, char* out);

  Source source_;
  bool started_ = false;
  ListEncoding encoding_ = ListEncoding::kUtf8;
  // Bytes read while looking for a byte-order mark, not yet handed out.
  char head_[3] = {};
  std::size_t head_size_ = 0, head_used_ = 0;
  // UTF-16 only: the raw bytes of one read, a byte left over from it, a
  // high surrogate waiting for its low half, and the end of the input.
  std::unique_ptr<char[]> raw_;
  int odd_byte_ = -1;
  unsigned high_surrogate_ = 0;
  bool at_end_ = false;
};
