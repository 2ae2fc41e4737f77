// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Reads a checksum list line by line in bounded memory, whatever the list
// holds: a line longer than any sane list line is passed over to its end
// and handed back as overlong, never gathered. The list's bytes come as
// UTF-8 whatever its encoding (ListDecoder), and each line is placed
// against a clearsigned list's armour (ClearsignedLines).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "check/clearsigned.h"
#include "check/list_decoder.h"

// Longer than any line a checksum tool writes for a path the kernel takes
// (PATH_MAX, escaped, plus the longest tag and digest).
inline constexpr std::size_t kMaxListLine = 64 * 1024;

struct ListLine {
  std::string text;  // without its line feed; empty when overlong
  bool overlong = false;
  LinePlace place = LinePlace::kUnsigned;  // kArmour: no line of the list
};

class ListReader {
 public:
  explicit ListReader(int fd);
  ListReader(const ListReader&) = delete;
  ListReader& operator=(const ListReader&) = delete;

  // The next line; an empty optional-like end (value false) at the end of
  // the list. A read error is the Failure, without a subject.
  Result<bool> Next(ListLine& line);

  // Whether the list read so far is a clearsigned message.
  bool clearsigned() const { return armour_.clearsigned(); }

 private:
  Result<bool> NextLine(ListLine& line);
  [[nodiscard]] Status Fill();
  // The line from begin_ to `end` (its line feed or the end of the list).
  void Take(ListLine& line, std::size_t end) const;

  ListDecoder decoder_;
  ClearsignedLines armour_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
};
