/*
 * Reads, for this executable, the feature-control switches the web engine cares about from the
 * current user's registry, then turns the ones that must act at start-up into Chromium flags.
 * ReadFeatureSwitches looks up each feature under its own key (FeatureKeyPrefix plus the feature
 * name), always in a value named after the executable, and fills one optional per switch.
 * ApplyEngineStartSwitches takes that result afterwards.
 */
#include "app/browser/FeatureSwitches.h"

#include "app/browser/EngineFlags.h"
#include "app/features/FeatureDefinitions.h"
#include "platform/Registry.h"

#include <QByteArray>

namespace vyn {

namespace {

// Empty unless the key opens and the value is a DWORD of exactly 4 bytes; any nonzero number reads
// as true. The key is closed only when it was opened.
std::optional<bool> ReadSwitch(TRegistry& registry, const char* feature, const std::string& name) {
  const std::string key = std::string(FeatureKeyPrefix) + feature;
  std::optional<bool> result;
  if (registry.OpenKeyReadOnly(key)) {
    if (registry.GetDataType(name) == REG_DWORD && registry.GetDataSize(name) == 4)
      result = registry.ReadInteger(name) != 0;
    registry.CloseKey();
  }
  return result;
}

}  // namespace

// One registry object serves all seven reads, and each read opens and closes its own key. An
// exception from any read also drops the switches read before it, so the result is all-or-nothing.
TFeatureSwitches ReadFeatureSwitches(const QString& executableName) {
  const std::string name = executableName.toStdString();
  TRegistry registry(THiveRoot::HKEY_CURRENT_USER);
  TFeatureSwitches switches;
  try {
    switches.PopupManagement = ReadSwitch(registry, "FEATURE_WEBOC_POPUPMANAGEMENT", name);
    switches.SpellChecking = ReadSwitch(registry, "FEATURE_SPELLCHECKING", name);
    switches.GpuRendering = ReadSwitch(registry, "FEATURE_GPU_RENDERING", name);
    switches.LocalMachineLockdown = ReadSwitch(registry, "FEATURE_LOCALMACHINE_LOCKDOWN", name);
    switches.BlockLocalScript = ReadSwitch(registry, "FEATURE_BLOCK_LMZ_SCRIPT", name);
    switches.UserNamePasswordDisable =
        ReadSwitch(registry, "FEATURE_HTTP_USERNAME_PASSWORD_DISABLE", name);
    switches.DomStorage = ReadSwitch(registry, "FEATURE_DOMSTORAGE", name);
  } catch (const ERegistryException&) {
    // Only a store that cannot be read at all gets here: the window says so with its settings.
    switches = TFeatureSwitches();
  }
  return switches;
}

void ApplyEngineStartSwitches(const TFeatureSwitches& switches) {
  // An optional compares equal to false only when it holds false, so an unset switch adds no flag
  // and the engine's default stays.
  if (switches.GpuRendering == false) AddChromiumFlag("--disable-gpu");
}

}  // namespace vyn
