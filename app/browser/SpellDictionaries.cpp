#include "app/browser/SpellDictionaries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace vyn {

void PointEngineAtSpellDictionaries() {
  if (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DICTIONARIES_PATH")) return;
  // A program in the build tree has them beside itself, where the engine finds them.
  const QString installed =
      QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral(VYN_DICTIONARIES_FROM_BIN)));
  if (QDir(installed).exists())
    qputenv("QTWEBENGINE_DICTIONARIES_PATH", QFile::encodeName(installed));
}

}  // namespace vyn
