// The engine's side of a signed control file: its signature fetched beside it and checked, its
// trusted comment held to the control file's name, the clock, its end, the product and channel
// and the program's own release, and its timestamp held against the newest one accepted.

#include <algorithm>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "platform/IniFile.h"
#include "platform/ScratchFolder.h"
#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"
#include "update/transfer/TransferCheck.h"
#include "update/trust/MinisignKey.h"
#include "update/trust/MinisignSignature.h"
#include "update/trust/SignatureAddress.h"
#include "update/trust/SignatureCheck.h"
#include "update/trust/InstallRecord.h"
#include "update/trust/ReleaseBinding.h"
#include "update/trust/TrustedComment.h"
#include "update/trust/UtcTime.h"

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

// Whether `key` is one of the `revoked` ones; a list that cannot be read revokes every key.
bool Revoked(const std::string& revoked, const TMinisignPublicKey& key) {
  if (revoked.find_first_not_of(" \t\r\n,;") == std::string::npos) return false;
  const auto keys = ParseMinisignPublicKeys(revoked);
  if (!keys) return true;
  return std::any_of(keys->begin(), keys->end(), [&](const TMinisignPublicKey& k) {
    return k.KeyId == key.KeyId || k.Key == key.Key;
  });
}

// What a stale signature's end says to the user.
std::string ExpiryText(const std::string& comment) {
  const auto expires = TrustedNumber(comment, "expires");
  return expires ? "the release information expired on " + UtcTimeText(*expires)
                 : "the release information names no readable end (" +
                       std::string(TrustedField(comment, "expires").value_or("")) + ")";
}

}  // namespace

void TVudIvazoz::RefuseForTrust(int id, const std::string& text) {
  LogStatus(id, text, 11, 4);
  FTrustRefusal = id;
}

int TVudIvazoz::AcceptSignedControlFile(const std::string& address, const std::string& bytes,
                                        const TIniFile& parsed) {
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
  if (Revoked(RevokedKey, *key))
    return refuse(msgUnknownKey, MinisignKeyIdText(signature->KeyId) + " (revoked)");
  const int64_t legacyLimit = MaxControlFileSize > 0 ? MaxControlFileSize : KMaxLegacySignedSize;
  if (CheckSignatureOfBytes(*key, *signature, bytes, legacyLimit) != TSignatureCheck::scValid)
    return refuse(msgInvalidSignature, "");

  const std::string& comment = signature->TrustedComment;
  const std::string name = SignedFileName(address);
  const long long now = static_cast<long long>(std::time(nullptr));
  switch (CheckTrustedComment(comment, name, now)) {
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
      return refuse(msgExpired, ExpiryText(comment));
  }
  const std::string appProduct = ProductOfAppName(parsed.ReadString("application", "appname", ""));
  switch (CheckReleaseBinding(comment, Product, Channel, appProduct)) {
    case TBindingCheck::bcValid:
      break;
    case TBindingCheck::bcOtherProduct:
      return refuse(msgSignedForAnotherProduct,
                    std::string(TrustedField(comment, "product").value_or(appProduct)) + " (not " +
                        Product + ")");
    case TBindingCheck::bcOtherChannel:
      return refuse(msgSignedForAnotherChannel, RecordChannel(comment) + " (not " + Channel + ")");
  }

  // Only a signed moment tells a replayed older release from the newest one.
  const long long signedAt = *TrustedNumber(comment, "timestamp");
  if (signedAt < ProgramReleaseTime) {
    LogStatus(msgOlderThanProgram,
              std::to_string(signedAt) + " before " + std::to_string(ProgramReleaseTime), 4, 0);
    return msgOlderThanProgram;
  }
  const auto signedProduct = TrustedField(comment, "product");
  const TReleaseRecord release{RecordProduct(comment, Product, appProduct, name),
                               RecordChannel(comment), signedAt,
                               signedProduct && !signedProduct->empty()};
  if (!AcceptReleaseTime(release, name, now)) return FTrustRefusal;
  FReleaseExpires = TrustedNumber(comment, "expires");
  return 0;
}

bool TVudIvazoz::AcceptReleaseTime(const TReleaseRecord& release, const std::string& name,
                                   long long now) {
  // One floor per product and channel, whichever key signed: a rotation does not reopen the
  // releases the old key signed. The install keeps it too, should the user's record go.
  const std::string& product = release.Product;
  TReleaseFloor user = UserReleaseFloorGet(product, release.Channel, name);
  const TReleaseFloor install =
      AppFolder.empty() ? TReleaseFloor{} : ReadInstallRecord(AppFolder, product, release.Channel);
  if (install.Damaged) LogStatus(msgReleaseRecordDamaged, InstallRecordPath(AppFolder), 3, 0);
  const long long floor = std::max(user.Time, install.Time);
  const bool bound = user.Bound || install.Bound;
  if (user.Damaged) {
    // Rebuilt at once, whatever becomes of this release.
    LogStatus(msgReleaseRecordDamaged, "the user's record of " + product, 3, 0);
    if (UserReleaseFloorPut({product, release.Channel, floor, bound})) user = {floor, false, bound};
  }
  // Files signed before products were named are taken until the first release that names the
  // product: from then on an unbound file could be another product's.
  if (bound && !release.Bound) {
    RefuseForTrust(msgSignedForAnotherProduct,
                   "none (not " + product +
                       ", whose releases have named their product since one was accepted)");
    return false;
  }
  if (release.Time < floor) {
    RefuseForTrust(msgOlderThanAccepted,
                   std::to_string(release.Time) + " before " + std::to_string(floor));
    return false;
  }
  // A moment ahead of the clock counts only up to the clock: a clock set wrong at the
  // publisher's must not lock the next honest release out.
  const TReleaseRecord recorded{product, release.Channel,
                                std::max(floor, std::min(release.Time, now)),
                                bound || release.Bound};
  // Recorded at acceptance, not after the run: a release whose download was cut off must not
  // let an older one in afterwards. One that cannot be recorded is not accepted.
  const bool unchanged = recorded.Time == user.Time && recorded.Bound == user.Bound;
  if ((!unchanged || user.Damaged) && !UserReleaseFloorPut(recorded)) {
    RefuseForTrust(msgReleaseRecordDamaged,
                   "the user's record of " + product + " cannot be written");
    return false;
  }
  FAcceptedRelease = recorded;
  return true;
}

}  // namespace vyn
