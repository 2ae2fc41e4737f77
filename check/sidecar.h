// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Digest-only sidecars, the commonest checksum file on release pages:
// `pkg.tar.gz.sha256` holding nothing but the digest of `pkg.tar.gz`.
// The list's name gives both the file and the algorithm, as rhash reads
// it: the file is the list's name less its algorithm extension, looked
// for in the list's own folder, since a sidecar travels with its file.
#pragma once

#include <optional>
#include <string_view>

#include "check/list_line.h"

// The entry a list makes whose only line is `line`: a bare digest (blanks
// and a carriage return after it allowed) of a length that the algorithm
// of `list_name`'s last extension has. nullopt otherwise, and for a name
// without such an extension: such a line is improperly formatted.
std::optional<ListEntry> SidecarEntry(std::string_view line, std::string_view list_name);
