/*
 * Reads the sandbox switches from the command line and the environment, refuses to start as root
 * while the sandbox is on, and gives the warning text. SandboxStartRefusal sets the variable that
 * SandboxSwitchedOff reads, so it has to run first.
 */
#include "app/browser/EngineSandbox.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <unistd.h>

#include <cstring>

namespace vyn {

QString SandboxStartRefusal(int argc, char** argv) {
  // The loop starts at 1 to skip the program name; either switch, anywhere on the line, turns the
  // sandbox off.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], NoSandboxSwitch) == 0 || std::strcmp(argv[i], "--no-sandbox") == 0)
      qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
  // The effective user id is checked, so a setuid-root start is refused as well.
  if (geteuid() != 0 || SandboxSwitchedOff()) return {};
  return QString::fromUtf8(
             "vynWebBrowser refuse de démarrer en tant que root : le bac à sable du moteur "
             "web ne fonctionne pas pour root, et sans lui une page malveillante agirait avec "
             "tous les droits sur le système.\n"
             "Lancez le navigateur depuis un compte ordinaire. Pour le lancer quand même sans "
             "bac à sable, à vos risques, ajoutez %1 ou définissez "
             "QTWEBENGINE_DISABLE_SANDBOX=1.")
      .arg(QLatin1String(NoSandboxSwitch));
}

bool SandboxSwitchedOff() {
  return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
         qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").split(' ').contains("--no-sandbox");
}

QString SandboxOffWarning() {
  return QString::fromUtf8(
      "Bac à sable du moteur web désactivé : une page malveillante pourrait atteindre vos "
      "fichiers. N'ouvrez que des sites de confiance.");
}

}  // namespace vyn
