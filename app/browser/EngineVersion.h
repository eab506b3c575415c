#pragma once
// The web engine the program runs on, as the running library says (the headers it was built
// with may name another), and how old its security patches are. The month of the patches comes
// from a table of the engine versions the program knows; any other version says it is unknown.

#include <QDate>
#include <QString>
#include <QStringList>

namespace vyn {

struct TEngineVersion {
  QString Version;          // the engine library's own, "6.4.2"
  QString Chromium;         // the browser engine it is made of, "102.0.5005.177"
  QString SecurityPatches;  // the browser engine release its security fixes reach, "108.0.5359.94"
  QDate PatchesMonth;       // first day of the month those fixes date from; null when unknown
};

// The engine of this process. Starts nothing.
TEngineVersion RunningEngine();

// The first day of the month the security patches of engine `version` date from; a null date
// for a version the program does not know.
QDate SecurityPatchesMonth(const QString& version);

// "décembre 2022", or "date inconnue" for an unknown version.
QString PatchesMonthText(const TEngineVersion& engine);

// What "--version" prints after the program's own line, in French: the engine and its
// Chromium, then the security-patch level with its month.
QStringList EngineVersionLines(const TEngineVersion& engine);

// True when the engine's security patches are known and more than six months older than
// `today`.
bool EnginePatchesOutdated(const TEngineVersion& engine, const QDate& today);

}  // namespace vyn
