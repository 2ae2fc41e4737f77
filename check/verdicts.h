// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
// What each line of a list came to, written in list order in coreutils'
// words, and the counts it gives at the end of a list.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/output.h"
#include "check/check_options.h"
#include "check/job.h"
#include "check/progress.h"

struct ListCounts {
  std::size_t well_formed = 0;
  std::size_t malformed = 0;
  std::size_t lacking = 0;  // of an algorithm we do not compute: not verified, as a malformed line is
  std::size_t unreadable = 0;
  std::size_t mismatched = 0;
  std::size_t matched = 0;
  std::size_t unsigned_lines = 0;  // well formed and not inside a signed part
};

// Writes what one line came to, in list order, and counts it.
class ResultWriter {
 public:
  // `list_fd`: the list's own descriptor, so that a line naming the list
  // itself can be told.
  ResultWriter(std::string_view list_name, int list_fd, const CheckSettings& settings, ProgressLine& progress);

  void Write(const Job& job);

  // Writes the result lines gathered so far. Lines are gathered so that a
  // list of small files costs one write per many lines; they are written
  // before anything goes to standard error, before the run waits, and at
  // the end, so that nothing shows out of order or late.
  void Flush();

  const ListCounts& counts() const { return counts_; }
  RunStatus& status() { return status_; }

 private:
  // "PATH: WORD", with the path escaped as coreutils escapes it.
  void Line(std::string_view path, std::string_view word);
  // Whether `path` is the list being verified.
  bool IsTheList(const std::string& path) const;

  std::string_view list_name_;
  const CheckSettings& settings_;
  ProgressLine& progress_;
  ListCounts counts_;
  RunStatus status_;
  std::string gathered_;
  // The algorithms we lack that have been said for this list: each once.
  std::vector<const LackingAlgorithm*> lacking_said_;
  bool list_known_ = false;  // list_device_ and list_inode_ are the list's
  dev_t list_device_ = 0;
  ino_t list_inode_ = 0;
};

// The warnings coreutils gives at the end of a list, and whether the list
// verified; a failure is noted in `status`. For a clearsigned list, also
// that its signature was not checked, and how many lines lie outside
// what it signs (a failure under --strict).
void WriteSummary(std::string_view list_name, const CheckSettings& settings, const ListCounts& counts, bool clearsigned,
                  RunStatus& status);
