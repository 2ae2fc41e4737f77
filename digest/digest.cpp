#include "digest/digest.h"

#include <array>

namespace {

// libgcrypt wants its version check and the end of initialisation before
// first use; skipping them makes it warn on standard error. Secure memory is
// of no use for public file contents, and disabling it avoids its warning.
void InitLibrary() {
  static const bool done = [] {
    gcry_check_version(GCRYPT_VERSION);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)done;
}

}  // namespace

DigestState NewDigest(const Tool& tool) {
  InitLibrary();
  gcry_md_hd_t handle = nullptr;
  if (gcry_md_open(&handle, tool.algorithm, 0) != 0) return DigestState();
  return DigestState(handle);
}

std::string FinishHex(const DigestState& state, const Tool& tool) {
  const unsigned char* digest = gcry_md_read(state.get(), tool.algorithm);
  return HexDigest({digest, tool.digest_size});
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

std::string StrHash(std::string_view tool_name, std::string_view message) {
  const Tool* tool = FindTool(tool_name);
  if (tool == nullptr) return {};
  InitLibrary();
  std::array<unsigned char, 64> digest{};
  gcry_md_hash_buffer(tool->algorithm, digest.data(), message.data(), message.size());
  return HexDigest({digest.data(), tool->digest_size});
}
