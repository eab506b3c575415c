/*
 * Signs a file as minisign does for a pre-hashed signature. The file is streamed through
 * BLAKE2b-512 and the digest is signed with the secret key. The signature and the trusted comment
 * are then signed together, and the four lines of the .minisig text are built from both.
 */
#include "update/trust/MinisignSigner.h"

#include <sodium.h>

#include <array>
#include <vector>

#include "update/trust/FileBlocks.h"
#include "update/trust/MinisignLines.h"
#include "update/trust/Sodium.h"

namespace vyn {

std::optional<std::string> MinisignSignatureText(const TMinisignSecretKey& Key,
                                                 const std::string& Path,
                                                 const std::string& TrustedComment) {
  EnsureSodium();
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  const bool read = ReadFileBlocks(Path, [&](const unsigned char* data, std::size_t size) {
    crypto_generichash_update(&state, data, size);
  });
  if (!read) return std::nullopt;
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());

  // "ED": the algorithm of a pre-hashed signature, then the key id and the signature.
  std::array<std::uint8_t, 2 + 8 + 64> signature{'E', 'D'};
  std::copy(Key.KeyId.begin(), Key.KeyId.end(), signature.begin() + 2);
  // The detached signature lands in bytes 10 to 73, after "ED" and the key id, so the array is the
  // 74-byte block that ParseMinisignSignature reads.
  crypto_sign_detached(signature.data() + 10, nullptr, digest.data(), digest.size(),
                       Key.Key.data());
  std::vector<std::uint8_t> global(signature.begin() + 10, signature.end());
  global.insert(global.end(), TrustedComment.begin(), TrustedComment.end());
  std::array<std::uint8_t, 64> globalSignature{};
  crypto_sign_detached(globalSignature.data(), nullptr, global.data(), global.size(),
                       Key.Key.data());

  // A line break inside TrustedComment would give more than four lines, which
  // ParseMinisignSignature refuses.
  return std::string(kUntrustedCommentPrefix) + "signature from vynupdate secret key\n" +
         EncodeBase64(signature.data(), signature.size()) + "\n" +
         std::string(kTrustedCommentPrefix) + TrustedComment + "\n" +
         EncodeBase64(globalSignature.data(), globalSignature.size()) + "\n";
}

}  // namespace vyn
