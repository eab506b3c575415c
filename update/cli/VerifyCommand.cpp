/*
 * Checks a signed control file in the engine's order. First the public keys parse, then
 * FILE.minisig is read and parsed, and one of the keys must carry the signature's key id. The
 * signature over the file's bytes must then hold. Only after that is the trusted comment held to
 * the requested product and channel, its timestamp, the file's name and its expiry. Each refusal
 * prints its reason and ends with KExitNothing, while unreadable keys end with KExitError.
 */
#include "update/cli/VerifyCommand.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/IniFile.h"
#include "update/cli/Commands.h"
#include "update/cli/SmallFile.h"
#include "update/trust/SignatureAddress.h"
#include "update/trust/SignatureCheck.h"
#include "update/trust/ReleaseBinding.h"
#include "update/trust/TrustedComment.h"
#include "update/trust/UtcTime.h"

namespace vyn::cli {

namespace {

// The signature reader refuses anything larger, so there is no need to read more.
constexpr size_t KMaxSignatureRead = 8192;

// Why the engine refuses a comment whose signature held; "" when it takes it. A product and
// channel are held to only when they were given.
std::string CommentRefusal(const std::string& comment, const std::string& name,
                           const TCommandOptions& options, const std::string& appProduct) {
  // The product and channel are checked only when --product was given or --channel is not the
  // default. Otherwise no binding is required here.
  if (!options.Product.empty() || options.Channel != KDefaultChannel) {
    switch (CheckReleaseBinding(comment, options.Product, options.Channel, appProduct)) {
      case TBindingCheck::bcValid:
        break;
      case TBindingCheck::bcOtherProduct:
        return "The release is for another product than " + options.Product;
      case TBindingCheck::bcOtherChannel:
        return "The release is for another channel than " + options.Channel;
    }
  }
  // Timestamp and expiry are judged against this machine's clock at the moment of the call.
  switch (CheckTrustedComment(comment, name, static_cast<long long>(std::time(nullptr)))) {
    case TCommentCheck::ccValid:
      return "";
    case TCommentCheck::ccNoTimestamp:
      return "The trusted comment carries no timestamp";
    case TCommentCheck::ccOtherFile:
      return "The trusted comment names another file than " + name;
    case TCommentCheck::ccFuture:
      return "The timestamp is more than a day ahead of this clock";
    case TCommentCheck::ccExpired: {
      // An expiry that can be read is shown as UTC time; an expired verdict without a readable
      // expires: field gets its own message.
      const auto expires = TrustedNumber(comment, "expires");
      return expires ? "The release information expired on " + UtcTimeText(*expires)
                     : std::string("The signature's end cannot be read");
    }
  }
  return "";
}

}  // namespace

int VerifyCommand(const TCommandOptions& options) {
  const auto keys = ParseMinisignPublicKeys(options.PublicKey);
  // Keys that cannot be parsed are an error, not a refused signature.
  if (!keys) return KExitError;
  const std::string signaturePath = options.SignedFile + ".minisig";
  std::string text;
  std::string error;
  if (!ReadSmallFile(signaturePath, KMaxSignatureRead, text, error)) {
    std::fprintf(stderr, "vynupdate: cannot read %s: %s\n", signaturePath.c_str(), error.c_str());
    // A missing or unreadable signature file counts as a refusal, not as an error.
    return KExitNothing;
  }
  const auto signature = ParseMinisignSignature(text);
  if (!signature) {
    std::printf("%s\n", SignatureCheckText(TSignatureCheck::scMalformed));
    return KExitNothing;
  }
  const TMinisignPublicKey* key = SigningKey(*keys, *signature);
  if (!key) {
    // Shows the key id the signature names, so it can be matched against the keys given.
    std::printf("%s: %s\n", SignatureCheckText(TSignatureCheck::scOtherKey),
                MinisignKeyIdText(signature->KeyId).c_str());
    return KExitNothing;
  }
  const TSignatureCheck check = CheckSignature(*key, *signature, options.SignedFile);
  if (check != TSignatureCheck::scValid) {
    std::printf("%s\n", SignatureCheckText(check));
    return KExitNothing;
  }
  // The comment is only trustworthy once its own signature held.
  std::printf("trusted comment: %s\n", signature->TrustedComment.c_str());
  // The comment is held to the file's own name and to the product its [application] appname names.
  // The control file is read for appname only after its signature held.
  const std::string refusal = CommentRefusal(
      signature->TrustedComment, SignedFileName(options.SignedFile), options,
      ProductOfAppName(TIniFile(options.SignedFile).ReadString("application", "appname", "")));
  if (!refusal.empty()) {
    std::printf("%s: the engine refuses it\n", refusal.c_str());
    return KExitNothing;
  }
  std::printf("%s (key %s)\n", SignatureCheckText(check), MinisignKeyIdText(key->KeyId).c_str());
  return KExitDone;
}

}  // namespace vyn::cli
