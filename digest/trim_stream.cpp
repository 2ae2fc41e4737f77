// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/trim_stream.h"

#include <algorithm>
#include <cstring>

#include "digest/trim.h"

namespace {

// How many bytes the well-formed sequence that `lead` begins would take:
// 1 for any byte that cannot begin a longer one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The longest prefix of `bytes` that ends where a character ends whatever
// bytes follow. Only a byte of 0xC0 or more can begin a sequence, and it is
// never a sequence's continuation, so the place before the last such byte
// is a character boundary; the bytes from it on wait for the next piece
// when they are fewer than the sequence it begins would need. A sequence
// with its lead byte further back is already complete.
std::size_t CompletePrefix(std::string_view bytes) {
  const std::size_t reach = std::min<std::size_t>(3, bytes.size());
  for (std::size_t back = 1; back <= reach; ++back) {
    const std::size_t at = bytes.size() - back;
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0xC0) continue;
    return SequenceLength(byte) > back ? at : bytes.size();
  }
  return bytes.size();
}

// Whether `bytes` is `byte` over and over (or nothing at all). Comparing
// the bytes with themselves one place on lets memcmp go a word at a time.
bool AllAre(std::string_view bytes, char byte) {
  return bytes.empty() || (bytes.front() == byte && std::memcmp(bytes.data(), bytes.data() + 1, bytes.size() - 1) == 0);
}

// Adds `count` copies of `byte` to `state`.
void AddRepeated(Digest& state, char byte, std::size_t count) {
  std::array<char, 4096> copies;
  copies.fill(byte);
  for (; count > 0; count -= std::min(count, copies.size())) {
    AddBytes(state, {copies.data(), std::min(count, copies.size())});
  }
}

// Puts the open run, held or counted, into `live`.
void AddOpenRun(TrimmedDigest& d) {
  AddRepeated(*d.live, d.repeated, d.repeated_count);
  d.repeated_count = 0;
  AddBytes(*d.live, {d.held.data(), d.held_size});
  d.held_size = 0;
}

// Ends the open white-space run: something other than white space follows
// it, so it belongs to the message.
void CloseRun(TrimmedDigest& d) {
  if (d.before_run) {
    d.before_run.reset();  // the run went into `live` as it came
    return;
  }
  AddOpenRun(d);
}

// Adds `run` to a long open run that has gone into `live` as it came,
// first turning a counted one into that: a copy of `live` where the run
// began, and the run's bytes in `live`.
Status DigestRun(TrimmedDigest& d, std::string_view run) {
  if (!d.before_run) {
    Result<DigestState> copy = CopyDigest(*d.live);
    if (!copy) return copy.failure();
    d.before_run = std::move(*copy);
    AddOpenRun(d);
  }
  AddBytes(*d.live, run);
  return Ok();
}

// Adds `run` to the open white-space run.
Status ExtendRun(TrimmedDigest& d, std::string_view run) {
  if (run.empty()) return Ok();
  if (d.repeated_count > 0 && AllAre(run, d.repeated)) {
    d.repeated_count += run.size();
    return Ok();
  }
  if (d.before_run || d.repeated_count > 0) return DigestRun(d, run);
  if (d.held_size + run.size() <= d.held.size()) {
    std::copy(run.begin(), run.end(), d.held.begin() + static_cast<std::ptrdiff_t>(d.held_size));
    d.held_size += run.size();
    return Ok();
  }
  const std::string_view held(d.held.data(), d.held_size);
  if (AllAre(held, run.front()) && AllAre(run, run.front())) {
    d.repeated = run.front();
    d.repeated_count = d.held_size + run.size();
    d.held_size = 0;
    return Ok();
  }
  return DigestRun(d, run);
}

// Takes in bytes that begin and end at character boundaries, so that
// decoding them alone gives the characters the whole stream holds there.
Status AddCharacters(TrimmedDigest& d, std::string_view chars) {
  if (!d.in_message) {
    chars = TrimLeadingWhiteSpace(chars);
    if (chars.empty()) return Ok();
    d.in_message = true;
  }
  const std::string_view body = TrimTrailingWhiteSpace(chars);
  if (!body.empty()) {
    CloseRun(d);
    AddBytes(*d.live, body);
  }
  return ExtendRun(d, chars.substr(body.size()));
}

// Takes in `bytes` (following the split character, if any) up to the last
// character boundary, and keeps the rest as the new split character.
Status AddComplete(TrimmedDigest& d, std::string_view bytes) {
  const std::size_t complete = CompletePrefix(bytes);
  Status added = AddCharacters(d, bytes.substr(0, complete));
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(complete), bytes.end(), d.split.begin());
  d.split_size = bytes.size() - complete;
  return added;
}

}  // namespace

Result<TrimmedDigest> StartTrimmed(const Tool& tool) {
  Result<DigestState> live = NewDigest(tool.algorithm);
  if (!live) return live.failure();
  TrimmedDigest digest;
  digest.live = std::move(*live);
  return digest;
}

Status AddTrimmed(TrimmedDigest& d, std::string_view piece) {
  // A split character is finished from the front of the piece first. The
  // joined bytes may end inside a further character, which then becomes
  // the split one; each round takes at least one byte of the piece.
  while (d.split_size > 0 && !piece.empty()) {
    std::array<char, 7> joined{};
    const std::size_t wanted = SequenceLength(static_cast<unsigned char>(d.split[0])) - d.split_size;
    const std::size_t taken = std::min(wanted, piece.size());
    std::copy(d.split.begin(), d.split.begin() + static_cast<std::ptrdiff_t>(d.split_size), joined.begin());
    std::copy(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(taken),
              joined.begin() + static_cast<std::ptrdiff_t>(d.split_size));
    piece.remove_prefix(taken);
    if (Status added = AddComplete(d, {joined.data(), d.split_size + taken}); !added) return added;
  }
  if (piece.empty()) return Ok();
  return AddComplete(d, piece);
}

Result<std::string> FinishTrimmed(TrimmedDigest& d) {
  // At the end of the stream a split character is as complete as it will
  // ever be: its bytes decode as they stand, like the whole stream's end.
  if (Status added = AddCharacters(d, {d.split.data(), d.split_size}); !added) return added.failure();
  d.split_size = 0;
  return FinishHex(d.before_run ? *d.before_run : *d.live);
}
