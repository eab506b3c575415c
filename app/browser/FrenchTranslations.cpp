/*
 * Loads Qt's French translations and installs them on the application once. Any translation file
 * that cannot be loaded is skipped.
 */
#include "app/browser/FrenchTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace vyn {

namespace {

// The translator is parented to the application, so it lives as long as the translations are in
// use. A failed load frees it at once.
void Install(const QString& file, const QString& folder) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(file, folder))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;  // English texts are better than none
}

}  // namespace

void InstallFrenchTranslations() {
  // A function-local static is initialised once, so repeated calls install nothing more.
  static const bool installed = [] {
    Install(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(QStringLiteral("qtwebengine_fr"), QStringLiteral(":/vyn/translations"));
    return true;
  }();
  (void)installed;
}

}  // namespace vyn
