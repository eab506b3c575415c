/*
 * Engine page that applies the feature switches. At each main-frame navigation it sets the
 * JavaScript and popup attributes for the target address, and it refuses addresses carrying a user
 * name or password when the switch asks for that. It turns the engine's blocked-popup console
 * messages into PopupBlocked and shows the page's alerts, confirmations and prompts over the
 * window of its view. createWindow returns nullptr, so any new-window request the control leaves
 * unanswered is refused.
 */
#include "app/browser/WebBrowserPage.h"

#include "app/browser/BlockedPopups.h"
#include "app/browser/PageDialogs.h"

#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vyn {

TWebBrowserPage::TWebBrowserPage(QWebEngineProfile* profile, const TFeatureSwitches& switches,
                                 TWebBrowser* browser, QObject* parent)
    : QWebEnginePage(profile, parent), FSwitches(switches), FBrowser(browser) {
  QWebEngineSettings* options = settings();
  // A window a script opens without a click is refused by the engine (window.open returns null)
  // and reported to the control; any other comes to the control, which opens it.
  options->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, !BlocksPopups());
  if (BlocksPopups()) ReportBlockedPopups(this);
  options->setAttribute(QWebEngineSettings::PluginsEnabled, true);
  options->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
  options->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  // An unset DomStorage switch leaves the engine's default.
  if (FSwitches.DomStorage)
    options->setAttribute(QWebEngineSettings::LocalStorageEnabled, *FSwitches.DomStorage);
}

bool TWebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  // The switch is off when unset. The refusal is reported as NavigationRefused, on which the
  // control drops the load that follows.
  if (FSwitches.UserNamePasswordDisable.value_or(false) &&
      (!url.userName().isEmpty() || !url.password().isEmpty())) {
    emit NavigationRefused(url);
    return false;
  }
  // With the switch on, JavaScript is turned off for a local file in the main frame and back on
  // for any other address, before that document loads.
  if (isMainFrame && FSwitches.BlocksLocalScripts())
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !url.isLocalFile());
  // Set again at every main-frame navigation, so LetPopupsThrough lasts only until the next one.
  if (isMainFrame && BlocksPopups())
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, PopupsAllowedFor(url));
  emit NavigationRequested(url, isMainFrame);
  return true;
}

void TWebBrowserPage::LetPopupsThrough() {
  settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
}

void TWebBrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                               const QString& message, int lineNumber,
                                               const QString& sourceID) {
  // Only info-level messages that BlockedPopupOf recognizes are taken; they are reported and not
  // passed to the base class.
  if (const QUrl blocked = BlockedPopupOf(message);
      level == InfoMessageLevel && !blocked.isEmpty()) {
    emit PopupBlocked(blocked);
    return;
  }
  QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

QWebEnginePage* TWebBrowserPage::createWindow(WebWindowType) {
  return nullptr;
}

QWidget* TWebBrowserPage::DialogParent() const {
  // nullptr when no view shows the page, in which case the dialogs get no parent window.
  QWebEngineView* view = QWebEngineView::forPage(this);
  return view ? view->window() : nullptr;
}

void TWebBrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& message) {
  ShowPageAlert(DialogParent(), securityOrigin, message);
}

bool TWebBrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& message) {
  return AskPageConfirmation(DialogParent(), securityOrigin, message);
}

bool TWebBrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                                       const QString& defaultValue, QString* result) {
  return AskPageText(DialogParent(), securityOrigin, message, defaultValue, result);
}

}  // namespace vyn
