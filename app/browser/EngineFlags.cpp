/*
 * Edits the variable the engine reads its Chromium flags from, comparing whole words split on
 * spaces.
 */
#include "app/browser/EngineFlags.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace vyn {

void AddChromiumFlag(const QByteArray& flag) {
  const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.split(' ').contains(flag)) return;
  // trimmed drops the leading space added when the variable was empty.
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + flag).trimmed());
}

}  // namespace vyn
