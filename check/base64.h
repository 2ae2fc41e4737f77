// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Digests in base64, as `cksum --base64` writes them in tagged lines:
// canonical base64 only (RFC 4648's alphabet, padded to whole quanta of
// four, unused bits zero), so that each digest has one text and a text
// that reads back writes back the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The digest that canonical base64 `text` spells, as lowercase hex;
// nullopt for anything else (the URL-safe alphabet, missing or extra
// padding, stray bits, blanks).
std::optional<std::string> Base64ToHex(std::string_view text);

// The canonical base64 of a digest given in hex (an even count of
// lowercase digits).
std::string HexToBase64(std::string_view hex);
