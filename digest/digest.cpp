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
#include <variant>

#include "digest/blake2b.h"
#include "digest/blake3.h"
#include "digest/md5.h"
#include "digest/xxhash.h"

// A state of whichever engine the algorithm's row names. MD5 is computed
// by digest/md5, which is faster than the library's at the sizes file mode
// feeds (bench/md5_bench.cpp); BLAKE2b at the lengths libgcrypt lacks by
// digest/blake2b; BLAKE3, which no library of the distribution has, by
// digest/blake3; the xxHash family by digest/xxhash. All but libgcrypt's
// states are plain values: only libgcrypt's hold a handle.
struct Digest {
  using State = std::variant<gcry_md_hd_t, Md5, Blake2b, Blake3, Xxh>;
  State state;
  Algorithm algorithm;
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

Result<DigestState> Wrap(Digest::State state, Algorithm algorithm) {
  Digest* digest = new (std::nothrow) Digest{state, algorithm};
  if (digest == nullptr) {
    if (auto* handle = std::get_if<gcry_md_hd_t>(&state)) gcry_md_close(*handle);
    return LibraryFailure(gcry_error_from_errno(ENOMEM));
  }
  return DigestState(digest);
}

Result<DigestState> NewLibraryDigest(Algorithm algorithm) {
  const int id = LibraryAlgorithm(algorithm);
  // Asked before opening: the library knows no number 0, and a digest
  // whose length is not the table's would never match a list line.
  if (id == 0 || gcry_md_get_algo_dlen(id) != InfoOf(algorithm).digest_size) {
    return Failure{"digest library lacks " + std::string(InfoOf(algorithm).name), {}};
  }
  gcry_md_hd_t handle = nullptr;
  if (gcry_error_t err = gcry_md_open(&handle, id, 0); err != 0) return LibraryFailure(err);
  return Wrap(handle, algorithm);
}

// The fresh state of each engine other than libgcrypt, by engine: none of
// them allocates or can fail.
using StartState = Digest::State (*)(const AlgorithmInfo& row);
constexpr StartState kStartStates[] = {
    nullptr,  // libgcrypt: a handle, by NewLibraryDigest
    [](const AlgorithmInfo&) { return Digest::State(Md5{}); },
    [](const AlgorithmInfo& row) { return Digest::State(Blake2bStart(row.digest_size)); },
    [](const AlgorithmInfo&) { return Digest::State(NewBlake3()); },
    [](const AlgorithmInfo&) { return Digest::State(XxhStart(XxhKind::k32)); },
    [](const AlgorithmInfo&) { return Digest::State(XxhStart(XxhKind::k64)); },
    [](const AlgorithmInfo&) { return Digest::State(XxhStart(XxhKind::k3)); },
    [](const AlgorithmInfo&) { return Digest::State(XxhStart(XxhKind::k128)); },
};
static_assert(std::size(kStartStates) == static_cast<std::size_t>(Engine::kXxh128) + 1, "a start for every engine");

// Bytes into a state, and its digest out, one overload per kind of state.
// A digest is kMaxDigestSize bytes of room, its first row.digest_size meaningful.
using DigestBytes = std::array<unsigned char, kMaxDigestSize>;

void Add(gcry_md_hd_t handle, std::span<const char> bytes) { gcry_md_write(handle, bytes.data(), bytes.size()); }
void Add(Md5& state, std::span<const char> bytes) { Md5Add(state, bytes); }
void Add(Blake2b& state, std::span<const char> bytes) { Blake2bAdd(state, bytes); }
void Add(Blake3& state, std::span<const char> bytes) { Blake3Add(state, bytes); }
void Add(Xxh& state, std::span<const char> bytes) { XxhAdd(state, bytes); }

// The library's digest; false where it gives none.
bool Finish(gcry_md_hd_t handle, const AlgorithmInfo& row, DigestBytes& out) {
  const unsigned char* read = gcry_md_read(handle, LibraryAlgorithm(row.algorithm));
  if (read != nullptr) std::memcpy(out.data(), read, row.digest_size);
  return read != nullptr;
}
// The other engines' digests: always given, each as long as its engine's
// longest.
auto PlainDigest(const Md5& state) { return Md5Finish(state); }
auto PlainDigest(const Blake2b& state) { return Blake2bFinish(state); }
auto PlainDigest(const Blake3& state) { return Blake3Finish(state); }
auto PlainDigest(const Xxh& state) { return XxhFinish(state); }
template <typename Plain>
bool Finish(const Plain& state, const AlgorithmInfo& row, DigestBytes& out) {
  const auto digest = PlainDigest(state);
  std::copy_n(digest.begin(), std::min(row.digest_size, digest.size()), out.begin());
  return true;
}

// The digest's bytes, in the order its hex is written; `size` 0 where
// there are none.
DigestBytes FinishedBytes(Digest& digest, std::size_t& size) {
  DigestBytes bytes{};
  const AlgorithmInfo& row = InfoOf(digest.algorithm);
  const bool done = std::visit([&](auto& state) { return Finish(state, row, bytes); }, digest.state);
  size = done ? row.digest_size : 0;
  if (row.little_endian) std::reverse(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  return bytes;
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
  if (auto* handle = std::get_if<gcry_md_hd_t>(&state->state)) gcry_md_close(*handle);
  delete state;
}

Result<DigestState> NewDigest(Algorithm algorithm) {
  if (const Status& started = LibraryStarted(); !started) return started.failure();
  const AlgorithmInfo& row = InfoOf(algorithm);
  if (row.engine == Engine::kLibgcrypt) return NewLibraryDigest(algorithm);
  return Wrap(kStartStates[static_cast<std::size_t>(row.engine)](row), algorithm);
}

Result<DigestState> CopyDigest(const Digest& source) {
  const auto* handle = std::get_if<gcry_md_hd_t>(&source.state);
  if (handle == nullptr) return Wrap(source.state, source.algorithm);
  gcry_md_hd_t copy = nullptr;
  if (gcry_error_t err = gcry_md_copy(&copy, *handle); err != 0) return LibraryFailure(err);
  return Wrap(copy, source.algorithm);
}

void AddBytes(Digest& digest, std::span<const char> bytes) {
  std::visit([&](auto& state) { Add(state, bytes); }, digest.state);
}

Result<std::string> FinishHex(Digest& state) {
  std::size_t size = 0;
  const DigestBytes bytes = FinishedBytes(state, size);
  if (size == 0) return Failure{"digest library gave no digest", {}};
  return HexDigest({bytes.data(), size});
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
