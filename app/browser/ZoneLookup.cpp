/*
 * Maps an address to a security zone and reads the zone's name and icon from the registry.
 * MapUrlToZone tries the local schemes, then the user's site-list keys walked from the longest
 * domain suffix, then the intranet rules. GetZoneAttributes reads each text value from the user
 * hive, then the machine hive, then the built-in table indexed by zone number.
 * GetUrlZoneAttributes chains the two and turns a registry exception into empty attributes.
 */
#include "app/browser/ZoneLookup.h"

#include "app/config/InternetSettings.h"
#include "platform/Registry.h"

#include <QHostAddress>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vyn {

namespace {

struct TBuiltInZone {
  const char* DisplayName;
  const char* IconPath;
};

// Indexed by zone number, so the order must stay that of TUrlZone, 0 to 4.
const TBuiltInZone kBuiltInZones[] = {
    {"Poste de travail", "vynzones.dll#0"},   {"Intranet local", "vynzones.dll#1"},
    {"Sites de confiance", "vynzones.dll#2"}, {"Internet", "vynzones.dll#3"},
    {"Sites sensibles", "vynzones.dll#4"},
};

// The zone a site-list key assigns to `scheme`: its value named after the scheme, else "*".
std::optional<int> ZoneOfKey(const std::string& key, const std::string& scheme) {
  TRegistry registry(THiveRoot::HKEY_CURRENT_USER);
  if (!registry.OpenKeyReadOnly(key)) return std::nullopt;
  // Within one key, the scheme's own value wins over "*". A value of another type is passed over,
  // and a missing key is no match, so the caller moves on to the next key.
  for (const std::string& name : {scheme, std::string("*")}) {
    if (registry.ValueExists(name) && registry.GetDataType(name) == REG_DWORD)
      return registry.ReadInteger(name);
  }
  return std::nullopt;
}

// Walks the host from its longest domain down: <domain>\<sub>, <domain>\*, then <domain>
// itself, which covers the domain and every name below it.
std::optional<int> ZoneFromSiteLists(const QString& host, const QString& scheme) {
  if (host.isEmpty()) return std::nullopt;
  // An IP address is treated as a single label, so it is looked up only whole and never split at
  // its dots.
  const bool isAddress = !QHostAddress(host).isNull();
  const QStringList labels = isAddress ? QStringList{host} : host.split(QLatin1Char('.'));
  const std::string schemeName = scheme.toStdString();
  for (qsizetype i = 0; i < labels.size(); ++i) {
    const QString domain = labels.mid(i).join(QLatin1Char('.'));
    if (labels.size() - i < 2 && i > 0) break;  // never a bare top-level domain
    const std::string domainKey = std::string(ZoneDomainsKey) + "\\" + domain.toStdString();
    if (i > 0) {
      const QString sub = labels.mid(0, i).join(QLatin1Char('.'));
      if (auto zone = ZoneOfKey(domainKey + "\\" + sub.toStdString(), schemeName)) return zone;
      if (auto zone = ZoneOfKey(domainKey + "\\*", schemeName)) return zone;
    }
    if (auto zone = ZoneOfKey(domainKey, schemeName)) return zone;
  }
  return std::nullopt;
}

bool IsIntranetHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  // A literal address counts as intranet only when it is loopback. This check comes before the dot
  // test, so a dotless literal such as an IPv6 address is not taken for an intranet name.
  if (address.setAddress(host)) return address.isLoopback();
  return !host.contains(QLatin1Char('.'));
}

QString ZoneText(const std::string& text) {
  QString result = QString::fromStdString(text);
  const qsizetype nul = result.indexOf(QChar(0));
  if (nul >= 0) result.truncate(nul);
  result.truncate(259);
  return result;
}

// The zone's text value `name` from HKCU, then HKLM; nullopt when neither holds it as text.
std::optional<std::string> ZoneValue(int zone, const std::string& name) {
  const std::string key = std::string(ZonesKey) + std::to_string(zone);
  // A user value of a text type wins. A user key that lacks the value, or holds it with another
  // type, falls through to the machine hive.
  for (THiveRoot root : {THiveRoot::HKEY_CURRENT_USER, THiveRoot::HKEY_LOCAL_MACHINE}) {
    TRegistry registry(root);
    if (!registry.OpenKeyReadOnly(key)) continue;
    const uint32_t type = registry.GetDataType(name);
    if (type == REG_SZ || type == REG_EXPAND_SZ) return registry.ReadString(name);
  }
  return std::nullopt;
}

}  // namespace

int MapUrlToZone(const QString& url) {
  const QUrl address(url);
  const QString scheme = address.scheme().toLower();
  if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc")) return uzMyComputer;
  const QString host = address.host().toLower();
  if (auto zone = ZoneFromSiteLists(host, scheme)) return *zone;
  // An address without a host skips the intranet test and ends as Internet.
  if (!host.isEmpty() && IsIntranetHost(host)) return uzLocalIntranet;
  return uzInternet;
}

TZoneAttributes GetZoneAttributes(int zone) {
  TZoneAttributes attributes;
  // Only zones 0 to 4 have defaults; for any other zone, a field stays empty unless the registry
  // supplies it.
  const bool builtIn = zone >= 0 && zone < static_cast<int>(std::size(kBuiltInZones));
  auto name = ZoneValue(zone, "DisplayName");
  auto icon = ZoneValue(zone, "Icon");
  if (name)
    attributes.DisplayName = ZoneText(*name);
  else if (builtIn)
    attributes.DisplayName = QString::fromUtf8(kBuiltInZones[zone].DisplayName);
  if (icon)
    attributes.IconPath = ZoneText(*icon);
  else if (builtIn)
    attributes.IconPath = QString::fromUtf8(kBuiltInZones[zone].IconPath);
  return attributes;
}

void GetUrlZoneAttributes(const QString& url, TZoneAttributes& attributes) {
  // Registry failures surface as ERegistryException and leave the attributes empty instead of
  // propagating.
  try {
    attributes = GetZoneAttributes(MapUrlToZone(url));
  } catch (const ERegistryException&) {
    attributes = TZoneAttributes();
  }
}

}  // namespace vyn
