#include "app/browser/BlockedPopups.h"

#include "app/browser/YesNoQuestion.h"

#include <QMessageBox>
#include <QRandomGenerator>
#include <QSet>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace vyn {

namespace {

QSet<QString>& AllowedSites() {
  static QSet<QString> sites;
  return sites;
}

}  // namespace

QString BlockedPopupMark() {
  // The secret lives only in the program and in the closure of its script, out of reach of the
  // page's scripts: a console line a page writes never carries it.
  static const QString mark = [] {
    quint32 secret[4];
    QRandomGenerator::system()->fillRange(secret);
    return QStringLiteral("vynWebBrowser: popup blocked %1: ")
        .arg(QLatin1String(
            QByteArray(reinterpret_cast<const char*>(secret), sizeof secret).toHex()));
  }();
  return mark;
}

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
  // Every function the wrapper calls is taken before the page's scripts run, and the mark is
  // kept out of the wrapper's own text (which window.open.toString() gives the page): the page
  // can neither read the mark nor make the wrapper report a window that was not refused.
  script.setSourceCode(
      QStringLiteral(
          "(function () {"
          "  var open = window.open, info = console.info, apply = Reflect.apply,"
          "      text = String, Address = URL, mark = '%1';"
          "  window.open = function (url) {"
          "    var opened = apply(open, this, arguments);"
          "    if (opened === null) {"
          "      var address = 'about:blank';"
          "      try { if (url) address = new Address(text(url), document.baseURI).href; }"
          "      catch (e) {}"
          "      apply(info, console, [mark + text(address)]);"
          "    }"
          "    return opened;"
          "  };"
          "})();")
          .arg(BlockedPopupMark()));
  page->scripts().insert(script);
}

QUrl BlockedPopupOf(const QString& consoleLine) {
  if (!consoleLine.startsWith(BlockedPopupMark())) return {};
  const QUrl url(consoleLine.mid(BlockedPopupMark().size()), QUrl::StrictMode);
  // The address is still the page's word: only what a page may open in a window of its own is
  // offered, never a local file or a script.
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
