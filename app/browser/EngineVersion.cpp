/*
 * Describes the running Qt WebEngine from Qt's version functions. The month of its security
 * patches comes only from the table of known versions. An unknown version gets an invalid month:
 * it reads as "date inconnue" and never counts as outdated.
 */
#include "app/browser/EngineVersion.h"

#include <QLocale>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

namespace vyn {

namespace {

struct TKnownEngine {
  const char* Version;
  int Year;
  int Month;
};

// Debian 12's engine (Chromium 102, fixes to 108), Debian 13's (122, fixes to 132) and
// trixie-backports' (134, fixes to 144).
constexpr TKnownEngine KnownEngines[] = {
    {"6.4.2", 2022, 12},
    {"6.8.2", 2025, 1},
    {"6.10.2", 2026, 1},
};

}  // namespace

TEngineVersion RunningEngine() {
  TEngineVersion engine;
  engine.Version = QString::fromLatin1(qWebEngineVersion());
  engine.Chromium = QString::fromLatin1(qWebEngineChromiumVersion());
  engine.SecurityPatches = QString::fromLatin1(qWebEngineChromiumSecurityPatchVersion());
  engine.PatchesMonth = SecurityPatchesMonth(engine.Version);
  return engine;
}

QDate SecurityPatchesMonth(const QString& version) {
  // The match is on the exact string, so a version missing from the table, such as "6.8.3", gives
  // an invalid date.
  for (const TKnownEngine& known : KnownEngines)
    if (version == QLatin1String(known.Version)) return QDate(known.Year, known.Month, 1);
  return {};
}

QString PatchesMonthText(const TEngineVersion& engine) {
  if (!engine.PatchesMonth.isValid()) return QStringLiteral("date inconnue");
  // Gives the French month name, such as "janvier 2025".
  return QLocale(QLocale::French, QLocale::France)
      .toString(engine.PatchesMonth, QStringLiteral("MMMM yyyy"));
}

QStringList EngineVersionLines(const TEngineVersion& engine) {
  return {QStringLiteral("Moteur web : Qt WebEngine %1, Chromium %2")
              .arg(engine.Version, engine.Chromium),
          QString::fromUtf8("Correctifs de sécurité : Chromium %1 (%2)")
              .arg(engine.SecurityPatches, PatchesMonthText(engine))};
}

bool EnginePatchesOutdated(const TEngineVersion& engine, const QDate& today) {
  // The comparison is strict. Patches dated 2025-01-01 give 2025-07-01, so they count as outdated
  // from 2025-07-02 on.
  return engine.PatchesMonth.isValid() && engine.PatchesMonth.addMonths(6) < today;
}

}  // namespace vyn
