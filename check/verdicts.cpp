// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verdicts.h"

#include <cerrno>
#include <string>

#include "base/quote.h"
#include "check/list_line.h"

namespace {

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

}  // namespace

void ResultWriter::Write(const Job& job) {
  progress_.Erase();
  if (!job.entry) {
    ++counts_.malformed;
    if (settings_.warn) {
      WriteDiagnostic(std::string(kCheckProgram) + ": " + std::string(list_name_) + ": " +
                      std::to_string(job.line_number) + ": improperly formatted checksum line\n");
    }
    return;
  }
  ++counts_.well_formed;
  const Result<Verdict>& outcome = *job.outcome;
  if (outcome && *outcome == Verdict::kMissing && settings_.ignore_missing) return;
  if (!outcome || *outcome == Verdict::kMissing) {
    ++counts_.unreadable;
    Report(status_, kCheckProgram, outcome ? ErrnoFailure(ENOENT, job.entry->path) : outcome.failure());
    Line(job.entry->path, "FAILED open or read");
    return;
  }
  if (*outcome == Verdict::kFailed) {
    ++counts_.mismatched;
    status_.failed = true;
    Line(job.entry->path, "FAILED");
    return;
  }
  ++counts_.matched;
  if (!settings_.quiet) Line(job.entry->path, "OK");
}

void ResultWriter::Line(std::string_view path, std::string_view word) {
  if (settings_.status_only) return;
  const ResultName name = EscapeName(path);
  std::string line = name.escaped ? "\\" : "";
  line.append(name.text).append(": ").append(word).push_back('\n');
  WriteLine(status_, line);
}

void WriteSummary(std::string_view list_name, const CheckSettings& settings, const ListCounts& counts,
                  RunStatus& status) {
  if (counts.well_formed == 0) {
    Report(status, kCheckProgram, Failure{"no properly formatted checksum lines found", std::string(list_name)});
    return;
  }
  const std::string prefix = std::string(kCheckProgram) + ": WARNING: ";
  if (!settings.status_only) {
    if (counts.malformed > 0) {
      WriteDiagnostic(prefix + Plural(counts.malformed, "line is", "lines are") + " improperly formatted\n");
    }
    if (counts.unreadable > 0) {
      WriteDiagnostic(prefix + Plural(counts.unreadable, "listed file", "listed files") + " could not be read\n");
    }
    if (counts.mismatched > 0) {
      WriteDiagnostic(prefix + Plural(counts.mismatched, "computed checksum", "computed checksums") +
                      " did NOT match\n");
    }
    if (settings.ignore_missing && counts.matched == 0) {
      WriteDiagnostic(std::string(kCheckProgram) + ": " + QuoteNameIfNeeded(list_name) + ": no file was verified\n");
    }
  }
  // As for coreutils, a list verifies only where some file matched.
  if (counts.matched == 0 || (settings.strict && counts.malformed > 0)) status.failed = true;
}
