#include "app/browser/BrowserProfile.h"

#include "app/browser/DownloadRequests.h"
#include "app/browser/EngineFlags.h"
#include "app/browser/FrenchTranslations.h"
#include "app/browser/LocalFileRequests.h"
#include "app/browser/SpellDictionaries.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace vyn {

namespace {

QWebEngineProfile* CreateProfile() {
  InstallFrenchTranslations();
  // The engine's error pages and PDF viewer speak the language it starts with.
  AddChromiumFlag("--lang=fr");
  // Every site in processes of its own: a page that subverts its renderer reaches no other
  // site's frames, cookies or passwords.
  AddChromiumFlag("--site-per-process");
  PointEngineAtSpellDictionaries();
  auto* profile =
      new QWebEngineProfile(QStringLiteral("vynWebBrowser"), QCoreApplication::instance());
  profile->setHttpAcceptLanguage(QStringLiteral("fr-FR,fr,en"));
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // A site's permissions last until the program ends, as the user is told when asked.
  profile->setPersistentPermissionsPolicy(
      QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
#endif
  profile->setUrlRequestInterceptor(new TLocalFileRequests(profile));
  QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile, &HandleDownloadRequest);
  return profile;
}

}  // namespace

QWebEngineProfile* BrowserProfile() {
  static QWebEngineProfile* profile = CreateProfile();
  return profile;
}

}  // namespace vyn
