// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verdicts.h"

#include <cerrno>
#include <string>

#include "check/list_line.h"

namespace {

std::string Plural(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// coreutils' end-of-list warnings all begin "NAME: WARNING: ".
void Warning(std::string text) { Warn(kCheckProgram, Failure{std::move(text), "WARNING"}); }

}  // namespace

namespace {

// Lines gathered before they are written: a few pages.
constexpr std::size_t kGatherLimit = 16 * 1024;

}  // namespace

void ResultWriter::Flush() {
  if (gathered_.empty()) return;
  WriteLine(status_, gathered_);
  gathered_.clear();
}

void ResultWriter::Write(const Job& job) {
  progress_.Erase();
  if (!job.entry) {
    ++counts_.malformed;
    if (settings_.warn()) {
      Flush();
      Warn(kCheckProgram,
           Failure{std::to_string(job.line_number) + ": improperly formatted checksum line", std::string(list_name_)});
    }
    return;
  }
  ++counts_.well_formed;
  const Result<Match>& outcome = *job.outcome;
  if (!outcome) {
    // A file that is not there is "missing" here and nowhere else.
    if (outcome.failure().err == ENOENT && settings_.ignore_missing) return;
    ++counts_.unreadable;
    Failure failure = outcome.failure();
    if (!failure.subject) failure.subject = job.entry->path;
    Flush();
    Report(status_, kCheckProgram, failure);
    Line(job.entry->path, "FAILED open or read");
    return;
  }
  if (!*outcome) {
    ++counts_.mismatched;
    status_.failed = true;
    Line(job.entry->path, "FAILED");
    return;
  }
  ++counts_.matched;
  if (!settings_.quiet()) Line(job.entry->path, "OK");
}

void ResultWriter::Line(std::string_view path, std::string_view word) {
  if (settings_.status_only()) return;
  const ResultName name = EscapeName(path);
  if (name.escaped) gathered_.push_back('\\');
  gathered_.append(name.text).append(": ").append(word).push_back('\n');
  if (gathered_.size() >= kGatherLimit) Flush();
}

void WriteSummary(std::string_view list_name, const CheckSettings& settings, const ListCounts& counts,
                  RunStatus& status) {
  if (counts.well_formed == 0) {
    Report(status, kCheckProgram, Failure{"no properly formatted checksum lines found", std::string(list_name)});
    return;
  }
  if (!settings.status_only()) {
    if (counts.malformed > 0) Warning(Plural(counts.malformed, "line is", "lines are") + " improperly formatted");
    if (counts.unreadable > 0) {
      Warning(Plural(counts.unreadable, "listed file", "listed files") + " could not be read");
    }
    if (counts.mismatched > 0) {
      Warning(Plural(counts.mismatched, "computed checksum", "computed checksums") + " did NOT match");
    }
    if (settings.ignore_missing && counts.matched == 0) {
      Warn(kCheckProgram, Failure{"no file was verified", std::string(list_name)});
    }
  }
  // As for coreutils, a list verifies only where some file matched.
  if (counts.matched == 0 || (settings.strict && counts.malformed > 0)) status.failed = true;
}
