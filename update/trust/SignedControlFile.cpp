// The engine's side of a signed control file: its signature fetched beside it and checked, its
// trusted comment held to the control file's name, the clock and the program's own release,
// and its timestamp held against the last one accepted.

#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "platform/ScratchFolder.h"
#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"
#include "update/transfer/TransferCheck.h"
#include "update/trust/MinisignKey.h"
#include "update/trust/MinisignSignature.h"
#include "update/trust/SignatureAddress.h"
#include "update/trust/SignatureCheck.h"
#include "update/trust/TrustedComment.h"

namespace vyn {

namespace {
// What the signature reader takes; a server that sends more is cut off there.
constexpr int64_t KMaxSignatureSize = 4096;

std::optional<std::string> ReadSignatureText(const std::string& path) {
  std::string text(KMaxSignatureSize + 1, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const std::streamsize read = in.gcount();
  if (read > KMaxSignatureSize) return std::nullopt;
  text.resize(static_cast<size_t>(read));
  return text;
}

}  // namespace

void TVudIvazoz::RefuseForTrust(int id, const std::string& text) {
  LogStatus(id, text, 11, 4);
  FTrustRefusal = id;
}

int TVudIvazoz::AcceptSignedControlFile(const std::string& address, const std::string& path) {
  const auto refuse = [this](int id, const std::string& text) {
    RefuseForTrust(id, text);
    return id;
  };
  const auto keys = ParseMinisignPublicKeys(PublicKey);
  if (!keys) return refuse(msgInvalidSignature, "");

  // Fetched into a folder of its own: a name made from the address (a query, a handler) could
  // otherwise be the control file's own.
  const std::string signatureAddress = SignatureAddress(address);
  std::optional<std::string> text;
  {
    const TScratchFolder folder(WinTempDir());
    if (!URLGetFileChecked(HintConnect(), signatureAddress, folder.Path(), false,
                           {KMaxSignatureSize, ""}))
      return FTransferFailure == tfTooLarge
                 ? refuse(msgInvalidSignature, "")
                 : refuse(msgSignatureNotFound, MaskUrlPassword(signatureAddress));
    text = ReadSignatureText(folder.Path() + URLtoFile(signatureAddress));
  }
  const auto signature = text ? ParseMinisignSignature(*text) : std::nullopt;
  if (!signature) return refuse(msgInvalidSignature, "");
  const TMinisignPublicKey* key = SigningKey(*keys, *signature);
  if (!key) return refuse(msgUnknownKey, MinisignKeyIdText(signature->KeyId));
  const int64_t legacyLimit = MaxControlFileSize > 0 ? MaxControlFileSize : KMaxLegacySignedSize;
  if (CheckSignature(*key, *signature, path, legacyLimit) != TSignatureCheck::scValid)
    return refuse(msgInvalidSignature, "");

  const std::string& comment = signature->TrustedComment;
  const std::string name = SignedFileName(address);
  switch (CheckTrustedComment(comment, name, static_cast<long long>(std::time(nullptr)))) {
    case TCommentCheck::ccValid:
      break;
    case TCommentCheck::ccNoTimestamp:
      return refuse(msgInvalidSignature, "");
    case TCommentCheck::ccOtherFile:
      return refuse(
          msgSignedForAnotherFile,
          std::string(TrustedField(comment, "file").value_or("")) + " (not " + name + ")");
    case TCommentCheck::ccFuture:
      return refuse(msgSignedInFuture, std::string(*TrustedField(comment, "timestamp")));
    case TCommentCheck::ccExpired:
      return refuse(msgExpired, std::string(*TrustedField(comment, "expires")));
  }

  // Only a signed moment tells a replayed older release from the newest one.
  const long long signedAt = *TrustedNumber(comment, "timestamp");
  if (signedAt < ProgramReleaseTime) {
    LogStatus(msgOlderThanProgram,
              std::to_string(signedAt) + " before " + std::to_string(ProgramReleaseTime), 4, 0);
    return msgOlderThanProgram;
  }
  const std::string keyId = MinisignKeyIdText(key->KeyId);
  const auto lastAccepted = LastSignedTimeGet(keyId, name);
  if (!lastAccepted) return refuse(msgInvalidSignature, "");
  if (signedAt < *lastAccepted)
    return refuse(msgOlderThanAccepted,
                  std::to_string(signedAt) + " before " + std::to_string(*lastAccepted));
  // Recorded at acceptance, not after the run: a release whose download was cut off must not
  // let an older one in afterwards. One that cannot be recorded is not accepted.
  if (signedAt != *lastAccepted && !LastSignedTimePut(keyId, name, signedAt))
    return refuse(msgInvalidSignature, "");
  return 0;
}

}  // namespace vyn
