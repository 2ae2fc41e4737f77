// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Reading a list line: any bytes are safe, what is read is well formed, and
// writing it back is a stable round trip that a reader neither skips nor
// reads differently.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "check/candidates.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  IsCommentOrBlank(line);
  std::optional<ListEntry> entry = ParseListLine(line);
  if (!entry) return 0;
  if (entry->hex.empty() || !IsLowerHex(entry->hex)) std::abort();
  if (entry->path.empty() || entry->path.find('\0') != std::string::npos) std::abort();
  if (entry->tagged.has_value() != (entry->form == LineForm::kTagged || entry->form == LineForm::kOpenssl)) {
    std::abort();
  }
  const CandidateList candidates = Candidates(*entry, {});
  if (candidates.empty()) std::abort();
  // Putting them in order, by any list name, only reorders them.
  CandidateList learned;
  learned.algorithms[learned.count++] = candidates.algorithms[candidates.count - 1];
  CandidateList ordered = OrderCandidates(candidates, AlgorithmsNamedBy(line), learned);
  std::sort(ordered.algorithms.begin(), ordered.algorithms.begin() + ordered.count);
  if (ordered.count != candidates.count ||
      !std::equal(candidates.begin(), candidates.end(), ordered.algorithms.begin())) {
    std::abort();
  }

  std::string text = FormatListLine(*entry);
  if (IsCommentOrBlank(text)) std::abort();
  if (line.find('\n') == std::string_view::npos && text.find('\n') != std::string::npos) std::abort();
  std::optional<ListEntry> again = ParseListLine(text);
  if (!again || *again != *entry || FormatListLine(*again) != text) std::abort();
  CheckResultName(entry->path);
  return 0;
}
