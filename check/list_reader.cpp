// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/list_reader.h"

#include <cstring>

#include "base/descriptor.h"

namespace {

// Room for the longest line and its line feed, and a full read besides.
constexpr std::size_t kBufferSize = 2 * kMaxListLine;

}  // namespace

ListReader::ListReader(int fd)
    : decoder_([fd](std::span<char> into) { return ReadSome(fd, into); }), buffer_(new char[kBufferSize]) {}

Status ListReader::Fill() {
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  Result<std::size_t> n = decoder_.Read({buffer_.get() + end_, kBufferSize - end_});
  if (!n) return n.failure();
  end_ += *n;
  eof_ = *n == 0;
  return Ok();
}

void ListReader::Take(ListLine& line, std::size_t end) const {
  // Too long a line is overlong however much of it one read brought: the
  // judgement rests on the line's bytes, never on where reads ended.
  if (end - begin_ > kMaxListLine) line.overlong = true;
  if (!line.overlong) line.text.assign(buffer_.get() + begin_, end - begin_);
}

Result<bool> ListReader::Next(ListLine& line) {
  Result<bool> got = NextLine(line);
  if (got && *got) line.place = line.overlong ? armour_.PlaceUnread() : armour_.Place(line.text);
  return got;
}

Result<bool> ListReader::NextLine(ListLine& line) {
  line.text.clear();
  line.overlong = false;
  std::size_t scanned = begin_;
  for (;;) {
    const void* lf = std::memchr(buffer_.get() + scanned, '\n', end_ - scanned);
    if (lf != nullptr) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.get());
      Take(line, at);
      begin_ = at + 1;
      return true;
    }
    if (eof_) {
      if (begin_ == end_ && !line.overlong) return false;
      // A last line without its line feed is still a line.
      Take(line, end_);
      begin_ = end_;
      return true;
    }
    if (end_ - begin_ > kMaxListLine) {
      // Too long to be a list line: drop what is held and go on looking
      // for its end, so that memory stays what it is.
      line.overlong = true;
      begin_ = end_;
    }
    scanned = end_ - begin_;
    if (Status filled = Fill(); !filled) return filled.failure();
    scanned += begin_;
  }
}
