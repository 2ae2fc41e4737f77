// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// Maker information printed by -author.
#pragma once

#include "base/output.h"

// Writes the five lines of maker information to standard output.
RunStatus AuthorInformation();
