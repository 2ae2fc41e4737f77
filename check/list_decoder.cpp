// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/list_decoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// Raw UTF-16 bytes taken per read: a fraction of what the line reader
// holds, so that their UTF-8 always fits.
constexpr std::size_t kRawSize = 16 * 1024;

// Stands for whatever is not UTF-16: no list line may hold it.
constexpr char kBroken = '\0';

bool IsPrefixOf(std::string_view head, std::string_view mark) {
  return head.size() < mark.size() && mark.starts_with(head);
}

std::size_t PutCodePoint(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

Status ListDecoder::Start() {
  started_ = true;
  for (;;) {
    const std::string_view head(head_, head_size_);
    if (head.starts_with(kUtf16LeMark) || head.starts_with(kUtf16BeMark)) {
      encoding_ = head.starts_with(kUtf16LeMark) ? ListEncoding::kUtf16Le : ListEncoding::kUtf16Be;
      // A third byte read with the mark is the first of the text.
      if (head_size_ == 3) odd_byte_ = static_cast<unsigned char>(head_[2]);
      head_used_ = head_size_;
      return Ok();
    }
    if (head == kUtf8Mark) {
      head_used_ = head_size_;
      return Ok();
    }
    if (!IsPrefixOf(head, kUtf8Mark) && !IsPrefixOf(head, kUtf16LeMark) && !IsPrefixOf(head, kUtf16BeMark)) {
      return Ok();
    }
    // Reads may end anywhere, a pipe's after one byte: the question waits
    // for as many as it needs.
    Result<std::size_t> n = source_({head_ + head_size_, sizeof head_ - head_size_});
    if (!n) return n.failure();
    if (*n == 0) return Ok();
    head_size_ += *n;
  }
}

Result<std::size_t> ListDecoder::Read(std::span<char> out) {
  if (!started_) {
    if (Status started = Start(); !started) return started.failure();
  }
  if (encoding_ != ListEncoding::kUtf8) return ReadUtf16(out);
  if (head_used_ < head_size_) {
    const std::size_t n = std::min(out.size(), head_size_ - head_used_);
    std::memcpy(out.data(), head_ + head_used_, n);
    head_used_ += n;
    return n;
  }
  return source_(out);
}

std::size_t ListDecoder::PutUnit(unsigned unit, char* out) {
  std::size_t put = 0;
  if (high_surrogate_ != 0) {
    const unsigned high = high_surrogate_;
    high_surrogate_ = 0;
    if (IsLowSurrogate(unit)) return PutCodePoint(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
    out[put++] = kBroken;
  }
  if (IsHighSurrogate(unit)) {
    high_surrogate_ = unit;
    return put;
  }
  if (IsLowSurrogate(unit)) {
    out[put++] = kBroken;
    return put;
  }
  return put + PutCodePoint(unit, out + put);
}

Result<std::size_t> ListDecoder::ReadUtf16(std::span<char> out) {
  if (!raw_) raw_ = std::make_unique<char[]>(kRawSize);
  const bool little = encoding_ == ListEncoding::kUtf16Le;
  // A unit of two bytes gives at most four bytes of UTF-8 (a broken
  // surrogate and a character of three), and the end two more.
  const std::size_t raw_wanted = std::min(kRawSize, (out.size() - 2) / 2 - 1);
  for (;;) {
    if (at_end_) {
      std::size_t put = 0;
      if (odd_byte_ >= 0) out[put++] = kBroken;
      if (high_surrogate_ != 0) out[put++] = kBroken;
      odd_byte_ = -1;
      high_surrogate_ = 0;
      return put;
    }
    std::size_t got = 0;
    if (odd_byte_ >= 0) raw_[got++] = static_cast<char>(odd_byte_);
    Result<std::size_t> n = source_({raw_.get() + got, raw_wanted - got});
    if (!n) return n.failure();
    if (*n == 0) at_end_ = true;
    got += *n;
    odd_byte_ = got % 2 == 1 ? static_cast<unsigned char>(raw_[got - 1]) : -1;
    std::size_t put = 0;
    for (std::size_t i = 0; i + 1 < got; i += 2) {
      const unsigned first = static_cast<unsigned char>(raw_[i]), second = static_cast<unsigned char>(raw_[i + 1]);
      put += PutUnit(little ? first | (second << 8) : (first << 8) | second, out.data() + put);
    }
    // Nothing whole yet (one byte, or a high surrogate alone): read on.
    if (put > 0) return put;
  }
}
