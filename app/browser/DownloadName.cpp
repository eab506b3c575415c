#include "app/browser/DownloadName.h"

#include <algorithm>

namespace vyn {

namespace {

// Longest name most file systems take, in bytes of UTF-8.
constexpr qsizetype kMaxNameBytes = 255;

bool IsHiddenCharacter(QChar c) {
  const QChar::Category category = c.category();
  return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool IsTrimmed(QChar c) {
  return c.isSpace() || c == QLatin1Char('.');
}

// Shortens the stem, never the extension, until the name fits.
QString FitLength(QString name) {
  if (name.toUtf8().size() <= kMaxNameBytes) return name;
  // The extension is what follows the first dot of the last 16 characters (".tar.gz" whole).
  const qsizetype dot = name.indexOf(QLatin1Char('.'), qMax<qsizetype>(1, name.size() - 16));
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  QString stem = name.left(name.size() - extension.size());
  while (!stem.isEmpty() && (stem + extension).toUtf8().size() > kMaxNameBytes) {
    stem.chop(1);
    if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  }
  return stem + extension;
}

}  // namespace

QString SafeDownloadName(const QString& suggested, const QString& fallback) {
  // Servers written for another system separate folders with a backslash.
  const qsizetype cut =
      std::max(suggested.lastIndexOf(QLatin1Char('/')), suggested.lastIndexOf(QLatin1Char('\\')));
  QString name = suggested.mid(cut + 1);
  name.removeIf(IsHiddenCharacter);
  qsizetype first = 0;
  qsizetype last = name.size();
  while (first < last && IsTrimmed(name.at(first))) ++first;
  while (last > first && IsTrimmed(name.at(last - 1))) --last;
  name = name.mid(first, last - first);
  return name.isEmpty() ? fallback : FitLength(name);
}

}  // namespace vyn
