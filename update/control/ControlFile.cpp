#include <cstdio>

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"
#include "update/transfer/TransferCheck.h"

namespace vyn {

std::string TVudIvazoz::GetControlFileURL() {
  std::string address = URLGet();
  if (address.empty()) address = URL;
  return ExpandPlaceholders(address);
}

int TVudIvazoz::GetControlFile() {
  FCancelled = false;
  FTrustRefusal = 0;
  FReleaseRefused = false;
  int result = wrOK;
  const std::string address = GetControlFileURL();
  if (!address.empty() && !TransportAllowed(address)) {
    FControlFileName.clear();
    FAppClose = false;
    return wrBadSignature;
  }
  if (address.empty() ||
      !URLGetFileChecked(HintConnect(), address, WinTempDir(), false, {MaxControlFileSize, ""})) {
    if (!address.empty() && FTransferFailure == tfTooLarge)
      RefuseForTrust(986, MaskUrlPassword(address));
    LogStatus(925, "", 2, 0);
    return wrNoControlFile;
  }
  LogStatus(926, "", 3, 0);
  const std::string controlFile = WinTempDir() + URLtoFile(address);
  // Nothing of a control file is read before it is trusted, and a refused one is gone before
  // any later step could open it.
  const int verdict = PublicKey.empty() ? AcceptUnsignedControlFile(address, controlFile)
                                        : AcceptSignedControlFile(address, controlFile);
  if (verdict != 0) {
    std::remove(controlFile.c_str());
    FControlFileName.clear();
    FAppClose = false;
    if (verdict != 988) return wrBadSignature;
    // Signed before this program was released: older than what is installed.
    LogStatus(930, "", 4, 0);
    return wrNoNewVersion;
  }
  FControlFileName = controlFile;

  const TIniFile ini(FControlFileName);
  if (SignatureCheck && ini.ReadString("update", "signature", "") != Signature) {
    LogStatus(927, "", 11, 4);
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
