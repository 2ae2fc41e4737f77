// SPDX-License-Identifier: MIT
// Copyright 2026 the ninesum authors
#include "digest/digest.h"

#include <gcrypt.h>

#include <array>
#include <new>

struct Digest {
  gcry_md_hd_t handle;
  int algorithm;
  std::size_t size;
};

namespace {

// The library's numbers for the program's own algorithm names, in the
// order of the Algorithm enumeration.
constexpr std::array<int, 9> kLibraryAlgorithms = {
    GCRY_MD_MD5,      GCRY_MD_SHA1,     GCRY_MD_SHA256,   GCRY_MD_SHA384,  GCRY_MD_SHA512,
    GCRY_MD_SHA3_224, GCRY_MD_SHA3_256, GCRY_MD_SHA3_384, GCRY_MD_SHA3_512,
};

int LibraryAlgorithm(Algorithm algorithm) { return kLibraryAlgorithms[static_cast<std::size_t>(algorithm)]; }

// The oldest library whose FIPS switch works between the version check and
// the end of initialisation.
constexpr char kMinimumVersion[] = "1.10.0";

// The order matters: the version check initialises the library, and with
// it the FIPS mode that a host may force; only until initialisation is
// finished can that mode be switched off again. Secure memory is of no use
// for public file contents, and leaving it out spares its warning.
std::string InitLibrary() {
  if (gcry_check_version(kMinimumVersion) == nullptr) {
    return std::string("digest library libgcrypt ") + gcry_check_version(nullptr) + " is older than " +
           kMinimumVersion;
  }
  if (gcry_control(GCRYCTL_NO_FIPS_MODE, 0) != 0 || gcry_control(GCRYCTL_DISABLE_SECMEM, 0) != 0 ||
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0) != 0) {
    return "digest library could not be initialised";
  }
  return {};
}

// The outcome of starting the library, computed once per process however
// often it is asked: the library cannot be initialised twice.
const std::string& LibraryStarted() {
  static const std::string error = InitLibrary();
  return error;
}

NewState Failure(gcry_error_t err) { return {DigestState(), gcry_strerror(err)}; }

NewState Wrap(gcry_md_hd_t handle, int algorithm, std::size_t size) {
  Digest* state = new (std::nothrow) Digest{handle, algorithm, size};
  if (state == nullptr) {
    gcry_md_close(handle);
    return Failure(gcry_error_from_errno(ENOMEM));
  }
  return {DigestState(state), {}};
}

}  // namespace

// A state made and dropped at once is how to learn whether the library
// will compute this digest: it has no cheaper question that FIPS honours.
std::string StartDigests(const Tool& tool) { return NewDigest(tool).error; }

void DigestDeleter::operator()(Digest* state) const {
  gcry_md_close(state->handle);
  delete state;
}

NewState NewDigest(const Tool& tool) {
  if (const std::string& error = LibraryStarted(); !error.empty()) return {DigestState(), error};
  const int algorithm = LibraryAlgorithm(tool.algorithm);
  gcry_md_hd_t handle = nullptr;
  if (gcry_error_t err = gcry_md_open(&handle, algorithm, 0); err != 0) return Failure(err);
  return Wrap(handle, algorithm, tool.digest_size);
}

NewState CopyDigest(const Digest& source) {
  gcry_md_hd_t handle = nullptr;
  if (gcry_error_t err = gcry_md_copy(&handle, source.handle); err != 0) return Failure(err);
  return Wrap(handle, source.algorithm, source.size);
}

void AddBytes(Digest& state, std::span<const char> bytes) {
  gcry_md_write(state.handle, bytes.data(), bytes.size());
}

std::string FinishHex(Digest& state) {
  const unsigned char* digest = gcry_md_read(state.handle, state.algorithm);
  if (digest == nullptr) return {};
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
HexResult StrHash(std::string_view tool_name, std::string_view message) {
  const Tool* tool = FindTool(tool_name);
  if (tool == nullptr) return {{}, "unknown tool"};
  NewState fresh = NewDigest(*tool);
  if (!fresh.state) return {{}, fresh.error};
  AddBytes(*fresh.state, message);
  return {FinishHex(*fresh.state), {}};
}
