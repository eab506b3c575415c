// The minisign readers: any bytes as a public key, a list of keys, a signature, a trusted
// comment and an unencrypted secret key, and the signature checked against a small fixed file
// signed with a fixed key (the seeds hold a good pre-hashed and a good legacy signature of it,
// so mutations reach every step of the check). A secret key that reads signs what its own public
// half then verifies.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ScratchFolder.h"
#include "update/trust/MinisignKey.h"
#include "update/trust/MinisignSecretKey.h"
#include "update/trust/MinisignSignature.h"
#include "update/trust/MinisignSigner.h"
#include "update/trust/SignatureCheck.h"
#include "update/trust/TrustedComment.h"

using namespace vyn;

namespace {

constexpr std::string_view KPublicKey = "RWTvUok85Cl0bjmFlekl5GIu/5oX4+RQqVM7GFI3eXhvjedhbbeyiSId";
constexpr std::string_view KSignedText = "vynWebBrowser signed sample\n";

const TMinisignPublicKey& FixedKey() {
  static const TMinisignPublicKey key = [] {
    const auto parsed = ParseMinisignPublicKey(KPublicKey);
    if (!parsed) fuzz::Fail("the fixed key does not parse");
    return *parsed;
  }();
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto key = ParseMinisignPublicKey(text);
  const auto keys = ParseMinisignPublicKeys(text);
  if (key && (!keys || keys->front().KeyId != key->KeyId || keys->front().Key != key->Key))
    fuzz::Fail("a key that reads alone is not the first of its list");
  const auto signature = ParseMinisignSignature(text);
  if (signature) TrustedTimestamp(*signature);
  if (CheckTrustedComment(text, "app.INF", 1800000000) == TCommentCheck::ccValid &&
      (TrustedField(text, "file") != "app.INF" || !TrustedNumber(text, "timestamp")))
    fuzz::Fail("a comment without its file or moment was taken");
  const std::string file = fuzz::WriteScratchFile(
      "signed.txt", reinterpret_cast<const std::uint8_t*>(KSignedText.data()), KSignedText.size());
  // Only keys that need no password: a derivation costs a gigabyte.
  TMinisignSecretKey secret;
  if (!MinisignSecretKeyEncrypted(text) &&
      ReadMinisignSecretKey(text, "", secret) == TSecretKeyRead::skRead) {
    TMinisignPublicKey own;
    own.KeyId = secret.KeyId;
    std::copy(secret.Key.begin() + 32, secret.Key.end(), own.Key.begin());
    const auto made = MinisignSignatureText(secret, file, "timestamp:1\tfile:signed.txt");
    if (!made || CheckSignature(own, *made, file) != TSignatureCheck::scValid)
      fuzz::Fail("a secret key signed what its public key refuses");
  }
  const TSignatureCheck check = CheckSignature(FixedKey(), text, file);
  if (check == TSignatureCheck::scValid && (!signature || signature->KeyId != FixedKey().KeyId))
    fuzz::Fail("a signature without the key's id was taken");
  if (check != TSignatureCheck::scMalformed && !signature)
    fuzz::Fail("an unreadable signature was checked");
  fuzz::EmptyScratchFolder();
  return 0;
}
