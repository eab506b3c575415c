#include <cstdio>

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"

namespace vyn {

std::string TVudIvazoz::GetControlFileURL() {
  std::string address = URLGet();
  if (address.empty()) address = URL;
  return ExpandPlaceholders(address);
}

const TIniFile& TVudIvazoz::ControlFile() const {
  static const TIniFile none = TIniFile::FromText("");
  return FControlFile ? *FControlFile : none;
}

int TVudIvazoz::GetControlFile() {
  FCancelled = false;
  FTrustRefusal = 0;
  FReleaseRefused = false;
  FControlFile.reset();
  FAcceptedRelease.reset();
  FReleaseExpires.reset();
  int result = wrOK;
  const std::string address = GetControlFileURL();
  if (!address.empty() && !TransportAllowed(address)) {
    FControlFileName.clear();
    FAppClose = false;
    return wrBadSignature;
  }
  const std::optional<std::string> bytes =
      address.empty() ? std::nullopt : FetchControlFile(address);
  if (!bytes) {
    if (!address.empty() && FTransferFailure == tfTooLarge)
      RefuseForTrust(msgControlFileTooLarge, MaskUrlPassword(address));
    // A server that stops sending is not a file that is not there.
    if (!address.empty() && FTransferFailure == tfTimedOut)
      LogStatus(msgControlFileStalled, MaskUrlPassword(address), 2, 0);
    else
      LogStatus(msgControlFileNotFound, "", 2, 0);
    return wrNoControlFile;
  }
  LogStatus(msgControlFileFound, "", 3, 0);
  const std::string controlFile = WinTempDir() + URLtoFile(address);
  // Parsed once, from the bytes fetched; nothing of it is used before it is trusted, and a
  // refused one is gone before any later step could look at it.
  auto parsed = std::make_shared<const TIniFile>(TIniFile::FromText(*bytes));
  const int verdict = PublicKey.empty() ? AcceptUnsignedControlFile(address, *parsed)
                                        : AcceptSignedControlFile(address, *bytes, *parsed);
  if (verdict != 0) {
    std::remove(controlFile.c_str());
    FControlFileName.clear();
    FAppClose = false;
    if (verdict != msgOlderThanProgram) return wrBadSignature;
    // Signed before this program was released: older than what is installed.
    LogStatus(msgNoNewVersion, "", 4, 0);
    return wrNoNewVersion;
  }
  FControlFileName = controlFile;
  FControlFile = std::move(parsed);

  const TIniFile& ini = ControlFile();
  if (SignatureCheck && ini.ReadString("update", "signature", "") != Signature) {
    LogStatus(msgInvalidSignature, "", 11, 4);
    result = wrBadSignature;
  }
  FAppClose = ini.ReadInteger("application", "appupdate", 0) == 1;
  FAppName = ToLocalSeparators(ExpandPlaceholders(ini.ReadString("application", "appname", "")));
  FAppParam = ini.ReadString("application", "appparam", "");
  if (FAppName.empty()) FAppClose = false;
  if (OnSetAppParams) OnSetAppParams(*this, FAppParam);
  if (FAppParam.empty()) FAppParam = " ";
  FAppComps = ToLocalSeparators(ExpandPlaceholders(ini.ReadString("application", "appcomps", "")));
  FSilentRestart = ini.ReadInteger("application", "silentrestart", 0) == 1;
  return result;
}

}  // namespace vyn
