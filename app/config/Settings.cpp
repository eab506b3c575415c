/*
 * Reads, writes and applies the browser's settings record in the current user's registry hive.
 * LoadConfig fills a tyConfig from the key that BuildRegPath names, SaveConfig writes it back, and
 * ApplyButtonVisibility shows the toolbar to match. All three walk ToolbarButtons in order, so
 * flag i, registry value i and toolbar slot i are always the same button.
 */
#include "app/config/Settings.h"

#include <QFileInfo>
#include <QWidget>

namespace vyn {

QString BuildRegPath(const QString& executablePath) {
  // The file name is appended with no separator, so "/opt/app/browser" gives a key ending in
  // "WebBrowserbrowser". A copy of the program run under another name gets a record of its own.
  return QStringLiteral("Software\\%1\\WebBrowser%2")
      .arg(QString::fromUtf8(VendorKey), QFileInfo(executablePath).fileName());
}

void LoadConfig(const QString& regPath, tyConfig& config) {
  const std::string key = regPath.toStdString();
  TRegistry registry(THiveRoot::HKEY_CURRENT_USER);
  bool exists = false;
  try {
    // This is the only guarded call: an exception here means the store itself cannot be read, not
    // that a value is bad.
    exists = registry.KeyExists(key);
  } catch (const ERegistryException& error) {
    // Not a first run: the file is there and is never written over.
    config = tyConfig();
    for (const TToolbarButton& button : ToolbarButtons) config.*button.Flag = true;
    throw ESettingsUnreadable(error.what());
  }
  // On a first run, the home page and every flag are set and written at once, so the next start
  // finds the key.
  if (!exists) {
    config.HomePage = QString::fromUtf8(FirstRunHomePage);
    for (const TToolbarButton& button : ToolbarButtons) config.*button.Flag = true;
    SaveConfig(regPath, config);
    return;
  }
  // A key that exists but cannot be opened leaves config exactly as the caller passed it.
  if (!registry.OpenKeyReadOnly(key)) return;
  // A missing value keeps the field's current value; only values present in the key overwrite it.
  if (registry.ValueExists("HomePage"))
    config.HomePage = QString::fromStdString(registry.ReadString("HomePage"));
  for (const TToolbarButton& button : ToolbarButtons) {
    // Any nonzero integer reads as shown.
    if (registry.ValueExists(button.RegistryName))
      config.*button.Flag = registry.ReadInteger(button.RegistryName) != 0;
  }
  registry.CloseKey();
}

void SaveConfig(const QString& regPath, const tyConfig& config) {
  TRegistry registry(THiveRoot::HKEY_CURRENT_USER);
  if (!registry.OpenKey(regPath.toStdString(), true)) return;
  registry.WriteString("HomePage", config.HomePage.toStdString());
  for (const TToolbarButton& button : ToolbarButtons)
    registry.WriteInteger(button.RegistryName, config.*button.Flag ? 1 : 0);
  registry.CloseKey();
}

void ApplyButtonVisibility(const tyConfig& config, const TToolbarSlots& toolbar) {
  for (size_t i = 0; i < toolbar.size(); ++i) {
    // toolbar[i] must hold the button of ToolbarButtons[i]; the array type ties the two sizes
    // together.
    const bool shown = config.*ToolbarButtons[i].Flag;
    toolbar[i].Button->setVisible(shown);
    // The last slot has no spacer.
    if (toolbar[i].Spacer) toolbar[i].Spacer->setVisible(shown);
  }
}

}  // namespace vyn
