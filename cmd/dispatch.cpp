// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "cmd/dispatch.h"

#include <cerrno>
#include <new>

#include "base/tools.h"
#include "digest/digest.h"
#include "digest/file_hash.h"
#include "digest/stdin_digest.h"
#include "install/author.h"
#include "install/shortcut.h"

namespace {

// The tool named by the executable, else by the first operand, which is
// then consumed. Null when neither names one.
const Tool* SelectTool(std::vector<std::string>& operands) {
  if (const Tool* tool = FindTool(GetFileName())) return tool;
  if (operands.empty()) return nullptr;
  const Tool* tool = FindTool(operands.front());
  if (tool != nullptr) operands.erase(operands.begin());
  return tool;
}

}  // namespace

DispatchResult Dispatch(Options options) {
  DispatchResult result;
  if (options.author) {
    result.status = AuthorInformation();
    return result;
  }
  if (!options.install.empty()) {
    result.status = InstallShortcut(options.install);
    return result;
  }
  const Tool* tool = SelectTool(options.operands);
  if (tool == nullptr) return result;
  result.name = tool->name;
  // Before any operand is opened: the library reads files of its own as it
  // starts, and with one spare descriptor it must find that one free.
  // Said, and status 1: the classic tool could not fail here, but a digest
  // library that will not start must not pass for a run with nothing to do.
  if (Status started = StartDigests(*tool, tool->name); !started) {
    Report(result.status, tool->name, started.failure());
    return result;
  }
  // File mode is chosen by the operands' presence, not by what they expand
  // to: operands that match nothing print nothing and leave stdin unread.
  try {
    result.status = options.operands.empty() ? StdinDigest(*tool) : FileMode(*tool, options.operands);
  } catch (const std::bad_alloc&) {
    // Memory ran out (a file list too large for it, say): said once, under
    // the tool's name, which main() no longer knows.
    Report(result.status, tool->name, ErrnoFailure(ENOMEM));
  }
  return result;
}
