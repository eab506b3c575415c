#include "update/actions/TextFetch.h"

#include <algorithm>

#include "platform/FileData.h"
#include "platform/IniFile.h"
#include "platform/ScratchFolder.h"
#include "update/VudIvazoz.h"
#include "update/actions/StringList.h"
#include "update/log/LogMask.h"
#include "update/transfer/TransferCheck.h"
#include "update/trust/Sha256Text.h"

namespace vyn {

namespace {

// The address of the language's what's-new text, announced to the application, which may
// change it; "" when the control file names none.
std::string WhatsNewAddress(TVudIvazoz& engine, const std::string& languageID) {
  std::string address = engine.ControlFile().ReadString("whatsnew" + languageID, "file", "");
  if (address.empty()) return address;
  const std::string description = address;
  if (engine.OnBeforeFileDownload) engine.OnBeforeFileDownload(engine, 0, description, address);
  engine.LogStatus(msgFoundWhatsNew, "", 12, 0);
  return address;
}

// The address of the language's licence text; "" when the control file names none.
std::string EULAAddress(TVudIvazoz& engine, const std::string& languageID) {
  const std::string address = engine.ControlFile().ReadString("eula" + languageID, "file", "");
  if (!address.empty()) engine.LogStatus(msgFoundLicense, "", 13, 0);
  return address;
}

}  // namespace

std::optional<std::string> DownloadStream(TVudIvazoz& engine, const std::string& url,
                                          const TTransferCheck& check) {
  // Fetched into a folder of its own: the bytes checked while they came are the bytes read,
  // whatever another run of this user fetches under the same name meanwhile.
  const TScratchFolder folder(engine.WinTempDir());
  if (!engine.URLGetFileChecked(engine.HintConnect(), url, folder.Path(), false, check))
    return std::nullopt;
  const std::string name = engine.URLtoFile(url);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return ReadRegularFile(folder.Path() + name);
}

std::optional<std::string> TVudIvazoz::FetchText(const std::string& section,
                                                 const std::string& address) {
  // Nothing more of a refused release is fetched, nor shown.
  if (FReleaseRefused) return std::nullopt;
  const TIniFile& ini = ControlFile();
  const std::string sha256 = ini.ReadString(section, "sha256", "");
  const int size = ini.ReadInteger(section, "size", 0);
  const bool bound = IsSha256Text(sha256) && size > 0;
  std::optional<std::string> text;
  // With a key the text is the signed one or none at all; without, what is given still binds.
  if (bound || PublicKey.empty()) {
    const TTransferCheck check{size > 0 ? std::min<int64_t>(size, KMaxTextSize) : KMaxTextSize,
                               sha256};
    text = DownloadStream(*this, address, check);
    if (text && size > 0 && static_cast<int64_t>(text->size()) != size) text.reset();
  }
  if (!text && !PublicKey.empty()) {
    // A licence that is not the one signed must not be shown, nor the update go on without it.
    RefuseForTrust(msgTextRefused, MaskUrlPassword(address));
    FReleaseRefused = true;
  }
  return text;
}

std::optional<std::vector<std::string>> TVudIvazoz::GetWhatsNew() {
  const std::string address = WhatsNewAddress(*this, LanguageID);
  if (address.empty()) return std::nullopt;
  const auto text = FetchText("whatsnew" + LanguageID, address);
  if (!text) return std::nullopt;
  return LoadStringList(*text);
}

std::optional<std::string> TVudIvazoz::GetWhatsNewStream() {
  const std::string address = WhatsNewAddress(*this, LanguageID);
  if (address.empty()) return std::nullopt;
  return FetchText("whatsnew" + LanguageID, address);
}

std::optional<std::vector<std::string>> TVudIvazoz::GetEULA() {
  const std::string address = EULAAddress(*this, LanguageID);
  if (address.empty()) return std::nullopt;
  const auto text = FetchText("eula" + LanguageID, address);
  if (!text) return std::nullopt;
  return LoadStringList(*text);
}

std::optional<std::string> TVudIvazoz::GetEULAStream() {
  const std::string address = EULAAddress(*this, LanguageID);
  if (address.empty()) return std::nullopt;
  return FetchText("eula" + LanguageID, address);
}

}  // namespace vyn
