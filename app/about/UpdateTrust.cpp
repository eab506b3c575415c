#include "app/about/UpdateTrust.h"

#include "app/config/Settings.h"
#include "platform/Folders.h"
#include "platform/Registry.h"
#include "update/trust/UpdatePublicKey.h"

#include <QString>
#include <QtGlobal>

namespace vyn {

namespace {

// A text value of the browser's settings key; `fallback` when it is absent, empty or unreadable.
std::string SettingText(const std::string& regPath, const std::string& name,
                        const std::string& fallback) {
  try {
    TRegistry user;
    if (user.OpenKeyReadOnly(regPath) && user.ValueExists(name)) {
      const std::string value = user.ReadString(name);
      if (!value.empty()) return value;
    }
  } catch (const ERegistryException&) {
    // The build's own product and channel stand.
  }
  return fallback;
}

}  // namespace

void ConfigureTrustedUpdates(TVudIvazoz& engine) {
  const std::string regPath = BuildRegPath(QString::fromStdString(ExePath())).toStdString();
  engine.PublicKey = UpdatePublicKey(
      VYN_UPDATE_PUBLIC_KEY, qEnvironmentVariable("VYN_UPDATE_PUBLIC_KEY").toStdString(), regPath);
  engine.RevokedKey = VYN_UPDATE_REVOKED_KEY;
  engine.RequireTrust = true;
  engine.ProgramReleaseTime = VYN_RELEASE_TIME;
  engine.MaxRunTime = UpdateRunTimeLimit;
  engine.Product = SettingText(regPath, "UpdateProduct", VYN_UPDATE_PRODUCT);
  engine.Channel = SettingText(regPath, "UpdateChannel", VYN_UPDATE_CHANNEL);
  engine.AppFolder = ExeDir();
}

}  // namespace vyn
