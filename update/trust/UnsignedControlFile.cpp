// Updates taken without a key: on the word of their transport only, which must then be HTTPS
// with verified certificates for every request when RequireTrust says so.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/TextCase.h"
#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"

namespace vyn {

namespace {

// No control file lists more; GetFileDetails refuses a larger count.
constexpr int KMaxFileSections = 10000;

// The first address of the texts and files a control file names that is no verified HTTPS;
// "" when there is none.
std::string FirstUnverifiedAddress(const TVudIvazoz& engine, const TIniFile& ini) {
  std::vector<std::string> addresses = {ini.ReadString("whatsnew" + engine.LanguageID, "file", ""),
                                        ini.ReadString("eula" + engine.LanguageID, "file", "")};
  const int count = std::clamp(ini.ReadInteger("files", "count", 0), 0, KMaxFileSections);
  for (int k = 1; k <= count; ++k)
    addresses.push_back(ini.ReadString("file" + std::to_string(k), "url", ""));
  for (const std::string& address : addresses)
    if (!address.empty() && !engine.VerifiedHttps(address)) return address;
  return "";
}

}  // namespace

bool TVudIvazoz::VerifiedHttps(const std::string& url) const {
  return UpdateType == httpUpdate && CertCheck == ccEnable &&
         UpperAscii(url.substr(0, 8)) == "HTTPS://";
}

bool TVudIvazoz::TransportAllowed(const std::string& url) {
  if (!RequireTrust || !PublicKey.empty() || VerifiedHttps(url)) return true;
  RefuseForTrust(msgNotTrusted, MaskUrlPassword(url));
  return false;
}

int TVudIvazoz::AcceptUnsignedControlFile(const std::string& address, const TIniFile& parsed) {
  const std::string unverified =
      VerifiedHttps(address) ? FirstUnverifiedAddress(*this, parsed) : address;
  if (unverified.empty()) return 0;
  if (RequireTrust) {
    RefuseForTrust(msgNotTrusted, MaskUrlPassword(unverified));
    return msgNotTrusted;
  }
  LogStatus(msgNotTrusted, MaskUrlPassword(unverified), 3, 0);
  return 0;
}

}  // namespace vyn
