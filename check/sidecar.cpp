// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/sidecar.h"

#include <string>

#include "check/candidates.h"

namespace {

std::string_view TrimEnd(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// `text` in lowercase, or nullopt when it is not all hex digits.
std::optional<std::string> LowerHex(std::string_view text) {
  std::string hex;
  for (char c : text) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    hex.push_back(c);
  }
  return hex;
}

// The file a sidecar is for: its own name less the last extension, in
// its own folder. A name "-" would be standard input, so it is spelled
// as the file it is.
std::optional<std::string> SidecarFile(std::string_view list_name) {
  const std::size_t slash = list_name.rfind('/');
  const std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = list_name.rfind('.');
  if (dot == std::string_view::npos || dot <= base) return std::nullopt;
  std::string file(list_name.substr(0, dot));
  if (file == "-") file = "./-";
  return file;
}

}  // namespace

std::optional<ListEntry> SidecarEntry(std::string_view line, std::string_view list_name) {
  const AlgorithmSet named = AlgorithmsNamedByExtension(list_name);
  if (named.none()) return std::nullopt;
  std::optional<std::string> hex = LowerHex(TrimEnd(line));
  std::optional<std::string> file = SidecarFile(list_name);
  if (!hex || hex->empty() || !file) return std::nullopt;
  for (const AlgorithmInfo& row : kAlgorithms) {
    if (named.test(static_cast<std::size_t>(row.algorithm)) && 2 * row.digest_size == hex->size()) {
      return ListEntry{LineForm::kTagged, row.algorithm, std::move(*hex), std::move(*file), false};
    }
  }
  return std::nullopt;
}
