/*
 * Formats a moment in French, in local time, with the weekday and month written out.
 */
#include "app/browser/FrenchDate.h"

#include <QDateTime>
#include <QLocale>

namespace vyn {

QString FrenchDateTime(const QDateTime& moment) {
  // An invalid moment gives an empty string.
  if (!moment.isValid()) return QString();
  return QLocale(QLocale::French, QLocale::France)
      .toString(moment.toLocalTime(), QStringLiteral("dddd d MMMM yyyy 'à' HH:mm:ss"));
}

}  // namespace vyn
