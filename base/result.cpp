// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "base/result.h"

#include <cstring>

// Builds Failures that own copies of strerror's words and of the subject, so neither source has to
// outlive the call.
Failure ErrnoFailure(int err) { return {std::strerror(err), std::nullopt, err}; }

Failure ErrnoFailure(int err, std::string_view subject) { return {std::strerror(err), std::string(subject), err}; }

Failure About(Failure failure, std::string_view subject) {
  failure.subject = std::string(subject);
  return failure;
}
