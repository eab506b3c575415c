/*
 * Decides whether to show the warning about the engine's age, once per engine version. The version
 * already warned about is kept in the user's HKEY_CURRENT_USER store through TRegistry. The age
 * check comes first, so an engine with recent patches never touches the store. When the store
 * fails, the error is swallowed and the notice is still returned.
 */
#include "app/browser/EngineAgeNotice.h"

#include "app/config/Settings.h"
#include "platform/Registry.h"

namespace vyn {

namespace {

constexpr const char* NoticeValue = "AgeNotice";

// True when the notice was already given for `version`; raises ERegistryException.
bool NoticeGiven(TRegistry& registry, const std::string& key, const std::string& version) {
  // A missing key means the notice was not given.
  if (!registry.OpenKeyReadOnly(key)) return false;
  // A value of another type counts as not given and is written over below.
  const bool given =
      registry.GetDataType(NoticeValue) == REG_SZ && registry.ReadString(NoticeValue) == version;
  registry.CloseKey();
  return given;
}

}  // namespace

QString EngineNoticeKey() {
  return QStringLiteral("Software\\%1\\WebEngine").arg(QString::fromUtf8(VendorKey));
}

QString TakeEngineAgeNotice(const TEngineVersion& engine, const QDate& today) {
  if (!EnginePatchesOutdated(engine, today)) return {};
  const std::string key = EngineNoticeKey().toStdString();
  const std::string version = engine.Version.toStdString();
  try {
    TRegistry registry(THiveRoot::HKEY_CURRENT_USER);
    if (NoticeGiven(registry, key, version)) return {};
    // The version is written before the text is returned, so a later call finds it and returns "".
    // If the key cannot be opened, the notice shows again at the next start.
    if (registry.OpenKey(key, true)) {
      registry.WriteString(NoticeValue, version);
      registry.CloseKey();
    }
  } catch (const ERegistryException&) {
    // Said again at the next start rather than never.
  }
  return QString::fromUtf8(
             "Moteur web sans correctifs de sécurité de la distribution depuis %1 : n'ouvrez "
             "que des sites de confiance.")
      .arg(PatchesMonthText(engine));
}

}  // namespace vyn
