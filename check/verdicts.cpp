// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "check/verdicts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "base/quote.h"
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

ResultWriter::ResultWriter(std::string_view list_name, int list_fd, const CheckSettings& settings,
                           ProgressLine& progress)
    : list_name_(list_name), settings_(settings), progress_(progress) {
  struct stat st;
  if (fstat(list_fd, &st) == 0 && S_ISREG(st.st_mode)) {
    list_known_ = true;
    list_device_ = st.st_dev;
    list_inode_ = st.st_ino;
  }
}

bool ResultWriter::IsTheList(const std::string& path) const {
  struct stat st;
  return list_known_ && stat(path.c_str(), &st) == 0 && st.st_dev == list_device_ && st.st_ino == list_inode_;
}

void ResultWriter::Flush() {
  if (gathered_.empty()) return;
  WriteLine(status_, gathered_);
  gathered_.clear();
}

void ResultWriter::Write(const Job& job) {
  progress_.Erase();
  if (!job.entry && job.lacking != nullptr) {
    ++counts_.lacking;
    if (std::find(lacking_said_.begin(), lacking_said_.end(), job.lacking) != lacking_said_.end()) return;
    lacking_said_.push_back(job.lacking);
    if (settings_.status_only()) return;
    Flush();
    const std::string name(job.lacking->name);
    Warn(kCheckProgram, Failure{name + " is not computed here: its lines are not verified", std::string(list_name_)});
    return;
  }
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
  if (!job.signed_part) ++counts_.unsigned_lines;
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
    // `ninesum sha256sum '*' > SUMS` lists SUMS itself, which the shell
    // created, empty, before the pattern was expanded: a FAILED that
    // would pass for tampering unless it is told apart.
    if (IsTheList(job.entry->path)) {
      Flush();
      Warn(kCheckProgram, Failure{"is the list being verified, which cannot hold its own digest", job.entry->path});
    }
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

void WriteSummary(std::string_view list_name, const CheckSettings& settings, const ListCounts& counts, bool clearsigned,
                  RunStatus& status) {
  if (clearsigned && !settings.status_only()) {
    // Said, so that a clean run is not taken for a good signature.
    Warn(kCheckProgram, Failure{"its signature was not checked; to check it: gpgv --keyring KEYRING " +
                                    QuoteNameIfNeeded(list_name == "standard input" ? "LIST" : list_name),
                                std::string(list_name)});
  }
  if (counts.well_formed == 0) {
    Report(status, kCheckProgram, Failure{"no properly formatted checksum lines found", std::string(list_name)});
    return;
  }
  if (!settings.status_only()) {
    if (counts.malformed > 0) Warning(Plural(counts.malformed, "line is", "lines are") + " improperly formatted");
    if (counts.lacking > 0) {
      Warning(Plural(counts.lacking, "line is", "lines are") + " of an algorithm not computed here, not verified");
    }
    if (clearsigned && counts.unsigned_lines > 0) {
      Warning(Plural(counts.unsigned_lines, "line is", "lines are") + " outside the signed part");
    }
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
  const bool outside = clearsigned && counts.unsigned_lines > 0;
  // A line of an algorithm we lack counts as one that cannot be read.
  const bool unread = counts.malformed > 0 || counts.lacking > 0;
  if (counts.matched == 0 || (settings.strict && (unread || outside))) status.failed = true;
}
