#include "app/browser/BlockedPopups.h"

#include "app/browser/YesNoQuestion.h"

#include <QMessageBox>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace vyn {

namespace {

const char kMark[] = "vynWebBrowser: popup blocked: ";

QSet<QString>& AllowedSites() {
  static QSet<QString> sites;
  return sites;
}

}  // namespace

QString PopupSiteOf(const QUrl& url) {
  return url
      .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
      .toString();
}

bool PopupsAllowedFor(const QUrl& url) {
  return AllowedSites().contains(PopupSiteOf(url));
}

void AllowPopupsFor(const QUrl& url) {
  AllowedSites().insert(PopupSiteOf(url));
}

void ReportBlockedPopups(QWebEnginePage* page) {
  QWebEngineScript script;
  script.setName(QStringLiteral("vynBlockedPopups"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  // The page's own window.open is the one to watch: the page's world, every frame.
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(true);
  script.setSourceCode(
      QStringLiteral("(function () {"
                     "  var open = window.open, info = console.info;"
                     "  window.open = function (url) {"
                     "    var opened = open.apply(this, arguments);"
                     "    if (opened === null) {"
                     "      var address = 'about:blank';"
                     "      try { if (url) address = new URL(String(url), document.baseURI).href; }"
                     "      catch (e) {}"
                     "      info.call(console, '%1' + address);"
                     "    }"
                     "    return opened;"
                     "  };"
                     "})();")
          .arg(QLatin1String(kMark)));
  page->scripts().insert(script);
}

QUrl BlockedPopupOf(const QString& consoleLine) {
  if (!consoleLine.startsWith(QLatin1String(kMark))) return {};
  const QUrl url(consoleLine.mid(int(sizeof(kMark)) - 1), QUrl::StrictMode);
  // Any script of the page can write such a line: only what a page may open in a window of its
  // own is offered, never a local file or a script.
  const QString scheme = url.scheme();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return {};
  return url;
}

bool AskToAllowPopups(QWidget* parent, const QUrl& page) {
  QMessageBox question(
      QMessageBox::Question, QStringLiteral("Fenêtres publicitaires"),
      QStringLiteral("Autoriser les fenêtres publicitaires du site « %1 » jusqu'à la fermeture du "
                     "programme ?")
          .arg(PopupSiteOf(page)),
      QMessageBox::NoButton, parent);
  question.setObjectName(QStringLiteral("dlgAllowPopups"));
  question.setTextFormat(Qt::PlainText);
  return AskYesOrNo(question);
}

}  // namespace vyn
