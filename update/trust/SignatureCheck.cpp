/*
 * Verifies a minisign signature over a file or over bytes in memory with libsodium's Ed25519. The
 * key ids must match first. The signature must then verify over the BLAKE2b-512 of the data when
 * pre-hashed, or over the data itself when legacy. Only after that is the global signature over
 * the signature and trusted comment checked. Legacy data is held in memory and so is bounded by
 * MaxLegacySize. SigningKey picks which of several trusted keys a signature names, and
 * SignatureCheckText turns each result into a sentence.
 */
#include "update/trust/SignatureCheck.h"

#include "update/trust/FileBlocks.h"
#include "update/trust/Sodium.h"

#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <vector>

namespace vyn {

namespace {

// The global signature over the signature and its trusted comment, once the file's held.
TSignatureCheck CheckGlobalSignature(const TMinisignPublicKey& Key,
                                     const TMinisignSignature& Signature) {
  // The 64 signature bytes followed by the trusted comment without its prefix, which is the same
  // message that MinisignSignatureText signs.
  std::vector<unsigned char> global(Signature.Signature.begin(), Signature.Signature.end());
  global.insert(global.end(), Signature.TrustedComment.begin(), Signature.TrustedComment.end());
  if (crypto_sign_verify_detached(Signature.GlobalSignature.data(), global.data(), global.size(),
                                  Key.Key.data()) != 0)
    return TSignatureCheck::scBadTrustedComment;
  return TSignatureCheck::scValid;
}

bool VerifiesOver(const TMinisignPublicKey& Key, const TMinisignSignature& Signature,
                  const unsigned char* message, std::size_t size) {
  return crypto_sign_verify_detached(Signature.Signature.data(), message, size, Key.Key.data()) ==
         0;
}

}  // namespace

TSignatureCheck CheckSignature(const TMinisignPublicKey& Key, const TMinisignSignature& Signature,
                               const std::string& Path, std::int64_t MaxLegacySize) {
  EnsureSodium();
  // Checked first, so a signature from another key is reported as such rather than as a bad
  // signature.
  if (Signature.KeyId != Key.KeyId) return TSignatureCheck::scOtherKey;
  bool verified = false;
  if (Signature.Prehashed) {
    crypto_generichash_state state;
    // Streamed in blocks, so a pre-hashed signature costs no memory in proportion to the file's
    // size.
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    const bool read = ReadFileBlocks(Path, [&](const unsigned char* data, std::size_t size) {
      crypto_generichash_update(&state, data, size);
    });
    if (!read) return TSignatureCheck::scUnreadableFile;
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash_final(&state, digest.data(), digest.size());
    verified = VerifiesOver(Key, Signature, digest.data(), digest.size());
  } else {
    // Refused before it is read when it is already too large; held to it while read, should it
    // grow meanwhile.
    struct stat st {};
    // A failing stat is not a refusal. The read below then decides, either failing as unreadable
    // or bounded as it reads.
    if (::stat(Path.c_str(), &st) == 0 && st.st_size > MaxLegacySize)
      return TSignatureCheck::scTooLarge;
    std::vector<unsigned char> message;
    bool tooLarge = false;
    const bool read = ReadFileBlocks(Path, [&](const unsigned char* data, std::size_t size) {
      // Once set, tooLarge stays set and nothing more is kept, but the rest of the file is still
      // read. With the default limit of 1048576 bytes, 1048000 bytes held plus a 1000-byte block
      // makes 1049000, so the file is refused.
      tooLarge = tooLarge || static_cast<std::int64_t>(message.size() + size) > MaxLegacySize;
      if (!tooLarge) message.insert(message.end(), data, data + size);
    });
    if (!read) return TSignatureCheck::scUnreadableFile;
    if (tooLarge) return TSignatureCheck::scTooLarge;
    verified = VerifiesOver(Key, Signature, message.data(), message.size());
  }
  if (!verified) return TSignatureCheck::scBadSignature;
  // Reached only when the file's signature holds, so scBadSignature takes precedence over an
  // altered trusted comment.
  return CheckGlobalSignature(Key, Signature);
}

TSignatureCheck CheckSignatureOfBytes(const TMinisignPublicKey& Key,
                                      const TMinisignSignature& Signature, std::string_view Bytes,
                                      std::int64_t MaxLegacySize) {
  EnsureSodium();
  if (Signature.KeyId != Key.KeyId) return TSignatureCheck::scOtherKey;
  const auto* data = reinterpret_cast<const unsigned char*>(Bytes.data());
  bool verified = false;
  if (Signature.Prehashed) {
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    crypto_generichash(digest.data(), digest.size(), data, Bytes.size(), nullptr, 0);
    verified = VerifiesOver(Key, Signature, digest.data(), digest.size());
  } else {
    // No stat is needed because the size of Bytes is known, and the pre-hashed path needs no limit
    // since it keeps nothing.
    if (static_cast<std::int64_t>(Bytes.size()) > MaxLegacySize) return TSignatureCheck::scTooLarge;
    verified = VerifiesOver(Key, Signature, data, Bytes.size());
  }
  if (!verified) return TSignatureCheck::scBadSignature;
  return CheckGlobalSignature(Key, Signature);
}

TSignatureCheck CheckSignature(const TMinisignPublicKey& Key, std::string_view SignatureText,
                               const std::string& Path, std::int64_t MaxLegacySize) {
  const auto signature = ParseMinisignSignature(SignatureText);
  if (!signature) return TSignatureCheck::scMalformed;
  return CheckSignature(Key, *signature, Path, MaxLegacySize);
}

const TMinisignPublicKey* SigningKey(const std::vector<TMinisignPublicKey>& Keys,
                                     const TMinisignSignature& Signature) {
  for (const TMinisignPublicKey& key : Keys)
    if (key.KeyId == Signature.KeyId) return &key;
  return nullptr;
}

const char* SignatureCheckText(TSignatureCheck Check) {
  switch (Check) {
    case TSignatureCheck::scValid:
      return "Signature and trusted comment verified";
    case TSignatureCheck::scUnreadableFile:
      return "The signed file cannot be read";
    case TSignatureCheck::scMalformed:
      return "The signature is not a minisign signature";
    case TSignatureCheck::scOtherKey:
      return "The file was signed with another key";
    case TSignatureCheck::scBadSignature:
      return "The signature does not match the file";
    case TSignatureCheck::scBadTrustedComment:
      return "The trusted comment does not match its signature";
    case TSignatureCheck::scTooLarge:
      return "The file is too large for a legacy signature: sign it pre-hashed (minisign's "
             "default)";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "";
}

}  // namespace vyn
