// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Reading a list line: any bytes are safe, what is read is well formed, and
// writing it back is a stable round trip that a reader neither skips nor
// reads differently; a base64 digest gives back its own text. The same for
// an SFV line; a tag of an algorithm we lack is never one we compute; a
// line has candidates under a name that points at its length's BLAKE2b. Decoding a
// list's bytes (byte-order marks, UTF-16) never reads past them and gives
// the same text however the reads of the list are cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "check/base64.h"
#include "check/candidates.h"
#include "check/list_decoder.h"
#include "check/list_line.h"

namespace {

bool IsLowerHex(std::string_view hex) { return hex.find_first_not_of("0123456789abcdef") == std::string_view::npos; }

// The escapes of a result name are the list's own: a list line built from
// the escaped name reads back as the name.
void CheckResultName(const std::string& path) {
  ResultName name = EscapeName(path);
  if (!name.escaped) {
    if (name.text != path || path.find('\n') != std::string::npos) std::abort();
    return;
  }
  std::optional<ListEntry> back = ParseListLine("\\" + std::string(32, '0') + "  " + name.text);
  if (name.text.find('\n') != std::string::npos || !back || back->path != path) std::abort();
}

// The list `bytes` decoded through reads of at most `piece` bytes, into
// room of `room` bytes at a time. The source hands out copies, so that a
// read past the input shows as one under AddressSanitizer.
std::string Decoded(std::string_view bytes, std::size_t piece, std::size_t room) {
  std::size_t at = 0;
  ListDecoder decoder([&](std::span<char> into) -> Result<std::size_t> {
    const std::size_t n = std::min({piece, into.size(), bytes.size() - at});
    std::copy_n(bytes.data() + at, n, into.data());
    at += n;
    return n;
  });
  std::string out;
  std::string buffer(room, '\0');
  for (;;) {
    Result<std::size_t> n = decoder.Read(buffer);
    if (!n) std::abort();
    if (*n == 0) return out;
    if (*n > room) std::abort();
    out.append(buffer, 0, *n);
  }
}

void CheckDecoding(std::string_view bytes) {
  const std::string whole = Decoded(bytes, bytes.size() + 1, 1 << 16);
  const std::size_t piece = bytes.empty() ? 1 : static_cast<unsigned char>(bytes.front()) % 7 + 1;
  if (Decoded(bytes, piece, ListDecoder::kMinimumRead) != whole) std::abort();
  // Text without a mark passes through untouched.
  if (!bytes.starts_with("\xEF\xBB\xBF") && !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF") &&
      whole != bytes) {
    std::abort();
  }
}

// Canonical base64 has one text per digest: what decodes encodes back.
void CheckBase64(std::string_view text) {
  std::optional<std::string> hex = Base64ToHex(text);
  if (hex && HexToBase64(*hex) != text) std::abort();
}

// An SFV line: a path and a CRC-32, written back and read again the same.
void CheckSfv(std::string_view line) {
  std::optional<ListEntry> entry = ParseSfvLine(line);
  if (!entry) return;
  if (entry->form != LineForm::kSfv || entry->tagged != Algorithm::kCrc32 || entry->hex.size() != 8 ||
      !IsLowerHex(entry->hex)) {
    std::abort();
  }
  if (entry->path.empty() || entry->path.find('\0') != std::string::npos || IsSfvComment(entry->path)) std::abort();
  const std::string text = FormatListLine(*entry);
  std::optional<ListEntry> again = ParseSfvLine(text);
  if (!again || *again != *entry || FormatListLine(*again) != text) std::abort();
}

// A line read with a tag we compute is never one of a tag we lack.
void CheckLacking(std::string_view line, const std::optional<ListEntry>& entry) {
  const LackingAlgorithm* lacking = LackingTagOf(line);
  if (lacking != nullptr && entry && entry->tagged) std::abort();
  LackingNamedBy(line);
}

AlgorithmSet Blake2bFamily() {
  AlgorithmSet set;
  for (auto row = static_cast<std::size_t>(Algorithm::kBlake2b_8);
       row <= static_cast<std::size_t>(Algorithm::kBlake2b_512); ++row) {
    set.set(row);
  }
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  CheckDecoding(line);
  CheckBase64(line);
  IsCommentOrBlank(line);
  CheckSfv(line);
  std::optional<ListEntry> entry = ParseListLine(line);
  CheckLacking(line, entry);
  if (!entry) return 0;
  if (entry->hex.empty() || !IsLowerHex(entry->hex)) std::abort();
  if (entry->path.empty() || entry->path.find('\0') != std::string::npos) std::abort();
  if (entry->tagged.has_value() != (entry->form == LineForm::kTagged || entry->form == LineForm::kOpenssl)) {
    std::abort();
  }
  // Every length read has an algorithm, at the least BLAKE2b's under a
  // name that points at it; without one, a length BLAKE2b alone has has
  // none, and a shared one keeps them all.
  const CandidateList candidates = Candidates(*entry, {}, Blake2bFamily());
  if (candidates.empty()) std::abort();
  const CandidateList unnamed = Candidates(*entry, {}, {});
  const bool own_length = candidates.count == 1 && InfoOf(candidates.front()).needs_hint;
  if (unnamed.count != (own_length && !entry->tagged ? 0 : candidates.count)) std::abort();
  // Putting them in order, by any list name, only reorders them.
  CandidateList learned;
  learned.algorithms[learned.count++] = candidates.algorithms[candidates.count - 1];
  CandidateList ordered = OrderCandidates(candidates, AlgorithmsNamedBy(line), learned);
  std::sort(ordered.algorithms.begin(), ordered.algorithms.begin() + ordered.count);
  if (ordered.count != candidates.count ||
      !std::equal(candidates.begin(), candidates.end(), ordered.algorithms.begin())) {
    std::abort();
  }

  // A base64 digest is the one the line gave, text for text.
  if (entry->base64 && line.find(HexToBase64(entry->hex)) == std::string_view::npos) std::abort();

  std::string text = FormatListLine(*entry);
  if (IsCommentOrBlank(text)) std::abort();
  if (line.find('\n') == std::string_view::npos && text.find('\n') != std::string::npos) std::abort();
  std::optional<ListEntry> again = ParseListLine(text);
  if (!again || *again != *entry || FormatListLine(*again) != text) std::abort();
  CheckResultName(entry->path);
  return 0;
}
