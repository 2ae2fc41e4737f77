// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/digest.h"

#include <gcrypt.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "digest/blake3.h"
#include "digest/md5.h"

// MD5 is computed by digest/md5, which is faster than the library's at
// the sizes file mode feeds (bench/md5_bench.cpp), and BLAKE3 by
// digest/blake3, which no library of the distribution has. Their states
// have no library handle; `own` says which of the two it is.
struct Digest {
  gcry_md_hd_t handle;
  int algorithm;
  std::size_t size;
  Algorithm own;
  Md5 md5;
  Blake3 blake3;
};

namespace {

// The library's number for each algorithm, looked up by the library's name
// for it from the algorithm table, once: 0 where the library lacks one.
int LibraryAlgorithm(Algorithm algorithm) {
  static const std::array<int, kAlgorithms.size()> ids = [] {
    std::array<int, kAlgorithms.size()> found{};
    for (const AlgorithmInfo& row : kAlgorithms) {
      found[static_cast<std::size_t>(row.algorithm)] = gcry_md_map_name(std::string(row.library).c_str());
    }
    return found;
  }();
  return ids[static_cast<std::size_t>(algorithm)];
}

// The name the library's last words go out under, set before it starts:
// a fixed buffer, since its handlers run when memory may have run out.
char g_program[64];

// One diagnostic line, "PROGRAM: digest library: TEXT", built on the stack
// and written with one system call: nothing here may allocate.
void WriteLibraryDiagnostic(const char* text) {
  std::string_view said(text);
  if (said.starts_with("FATAL: ")) said.remove_prefix(7);
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.remove_suffix(1);
  char line[512];
  const int n = std::snprintf(line, sizeof line, "%s: digest library: %.*s\n", g_program,
                              static_cast<int>(std::min<std::size_t>(said.size(), 400)), said.data());
  if (n > 0) (void)!write(STDERR_FILENO, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
}

// The library ends the process with abort() (status 134 and, where cores
// are kept, a core file) when it cannot go on: an allocation that fails
// inside its own initialisation, say. It calls one of these first; they
// end it themselves, with one diagnostic and status 1, as any other
// failure to start would.
[[noreturn]] void EndOnLibraryFailure(const char* text) {
  WriteLibraryDiagnostic(text);
  _exit(EXIT_FAILURE);
}

void OnFatalError(void* /*opaque*/, int /*code*/, const char* text) {
  EndOnLibraryFailure(text != nullptr ? text : "fatal error");
}

// Messages the library logs. Those of levels fatal and bug are followed by
// an abort, and so are those it logs as "FATAL: ..." at level info just
// before the aborts of its start-up (a file it must read, such as the
// host's FIPS setting, that cannot be opened for want of memory).
void OnLog(void* /*opaque*/, int level, const char* format, va_list args) {
  char text[400];
  std::vsnprintf(text, sizeof text, format, args);
  if (level == GCRY_LOG_FATAL || level == GCRY_LOG_BUG || std::strncmp(text, "FATAL:", 6) == 0) {
    EndOnLibraryFailure(text);
  }
  WriteLibraryDiagnostic(text);
}

// The oldest library whose FIPS switch works between the version check and
// the end of initialisation.
constexpr char kMinimumVersion[] = "1.10.0";

// The order matters: the version check initialises the library, and with
// it the FIPS mode that a host may force; only until initialisation is
// finished can that mode be switched off again. Secure memory is of no use
// for public file contents, and leaving it out spares its warning.
Status InitLibrary() {
  if (gcry_check_version(kMinimumVersion) == nullptr) {
    const std::string found = gcry_check_version(nullptr);
    return Failure{"digest library libgcrypt " + found + " is older than " + kMinimumVersion, {}};
  }
  if (gcry_control(GCRYCTL_NO_FIPS_MODE, 0) != 0 || gcry_control(GCRYCTL_DISABLE_SECMEM, 0) != 0 ||
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0) != 0) {
    return Failure{"digest library could not be initialised", {}};
  }
  return Ok();
}

// The outcome of starting the library, computed once per process however
// often it is asked, and by whichever thread asks first: the library cannot
// be initialised twice, and a function-local static is initialised once.
const Status& LibraryStarted() {
  static const Status started = InitLibrary();
  return started;
}

Failure LibraryFailure(gcry_error_t err) { return {gcry_strerror(err), {}}; }

Result<DigestState> Wrap(gcry_md_hd_t handle, int algorithm, std::size_t size) {
  Digest* state = new (std::nothrow) Digest{handle, algorithm, size, Algorithm::kMd5, {}, {}};
  if (state == nullptr) {
    if (handle != nullptr) gcry_md_close(handle);
    return LibraryFailure(gcry_error_from_errno(ENOMEM));
  }
  return DigestState(state);
}

}  // namespace

// A state made and dropped at once is how to learn whether the library
// will compute this digest: it has no cheaper question that FIPS honours.
Status StartDigests(const Tool& tool, std::string_view program) {
  std::snprintf(g_program, sizeof g_program, "%.*s", static_cast<int>(std::min<std::size_t>(program.size(), 63)),
                program.data());
  gcry_set_fatalerror_handler(OnFatalError, nullptr);
  gcry_set_log_handler(OnLog, nullptr);
  // The library opens a file of its own to learn the host's FIPS setting,
  // and ends the process when that fails for want of a descriptor. Ask for
  // one first, so that a full table is a diagnostic and not a signal.
  const int spare = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (spare < 0) return ErrnoFailure(errno, "digest library");
  close(spare);
  Result<DigestState> state = NewDigest(tool.algorithm);
  if (!state) return state.failure();
  return Ok();
}

void DigestDeleter::operator()(Digest* state) const {
  if (state->handle != nullptr) gcry_md_close(state->handle);
  delete state;
}

Result<DigestState> NewDigest(Algorithm algorithm) {
  if (const Status& started = LibraryStarted(); !started) return started.failure();
  if (algorithm == Algorithm::kMd5 || algorithm == Algorithm::kBlake3) {
    Result<DigestState> state = Wrap(nullptr, 0, InfoOf(algorithm).digest_size);
    if (state) {
      (*state)->own = algorithm;
      if (algorithm == Algorithm::kBlake3) (*state)->blake3 = NewBlake3();
    }
    return state;
  }
  const int id = LibraryAlgorithm(algorithm);
  // Asked before opening: the library knows no number 0, and a digest
  // whose length is not the table's would never match a list line.
  if (id == 0 || gcry_md_get_algo_dlen(id) != InfoOf(algorithm).digest_size) {
    return Failure{"digest library lacks " + std::string(InfoOf(algorithm).name), {}};
  }
  gcry_md_hd_t handle = nullptr;
  if (gcry_error_t err = gcry_md_open(&handle, id, 0); err != 0) return LibraryFailure(err);
  return Wrap(handle, id, gcry_md_get_algo_dlen(id));
}

Result<DigestState> CopyDigest(const Digest& source) {
  if (source.handle == nullptr) {
    Digest* state = new (std::nothrow) Digest(source);
    if (state == nullptr) return LibraryFailure(gcry_error_from_errno(ENOMEM));
    return DigestState(state);
  }
  gcry_md_hd_t handle = nullptr;
  if (gcry_error_t err = gcry_md_copy(&handle, source.handle); err != 0) return LibraryFailure(err);
  return Wrap(handle, source.algorithm, source.size);
}

void AddBytes(Digest& state, std::span<const char> bytes) {
  if (state.handle != nullptr) {
    gcry_md_write(state.handle, bytes.data(), bytes.size());
  } else if (state.own == Algorithm::kBlake3) {
    Blake3Add(state.blake3, bytes);
  } else {
    Md5Add(state.md5, bytes);
  }
}

Result<std::string> FinishHex(Digest& state) {
  if (state.handle == nullptr) {
    return state.own == Algorithm::kBlake3 ? HexDigest(Blake3Finish(state.blake3)) : HexDigest(Md5Finish(state.md5));
  }
  const unsigned char* digest = gcry_md_read(state.handle, state.algorithm);
  if (digest == nullptr || state.size == 0) return Failure{"digest library gave no digest", {}};
  return HexDigest({digest, state.size});
}

std::string HexDigest(std::span<const unsigned char> digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(digest.size() * 2, '\0');
  for (std::size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0x0f];
  }
  return hex;
}

// Through an incremental state rather than the library's one-shot call,
// which ends the process where the library refuses an algorithm.
Result<std::string> StrHash(std::string_view tool_name, std::string_view message) {
  const Tool* tool = FindTool(tool_name);
  if (tool == nullptr) return Failure{"unknown tool", {}};
  Result<DigestState> state = NewDigest(tool->algorithm);
  if (!state) return state.failure();
  AddBytes(**state, message);
  return FinishHex(**state);
}
