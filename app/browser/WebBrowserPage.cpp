#include "app/browser/WebBrowserPage.h"

#include "app/browser/PageDialogs.h"

#include <QWebEngineSettings>
#include <QWebEngineView>

namespace vyn {

TWebBrowserPage::TWebBrowserPage(QWebEngineProfile* profile, const TFeatureSwitches& switches,
                                 TWebBrowser* browser, QObject* parent)
    : QWebEnginePage(profile, parent), FSwitches(switches), FBrowser(browser) {
  QWebEngineSettings* options = settings();
  // Every new window comes to the control, which opens it or says it blocked it.
  options->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  options->setAttribute(QWebEngineSettings::PluginsEnabled, true);
  options->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
  options->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
  if (FSwitches.DomStorage)
    options->setAttribute(QWebEngineSettings::LocalStorageEnabled, *FSwitches.DomStorage);
}

bool TWebBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  if (FSwitches.UserNamePasswordDisable.value_or(false) &&
      (!url.userName().isEmpty() || !url.password().isEmpty())) {
    emit NavigationRefused(url);
    return false;
  }
  if (isMainFrame && FSwitches.BlocksLocalScripts())
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !url.isLocalFile());
  emit NavigationRequested(url, isMainFrame);
  return true;
}

QWebEnginePage* TWebBrowserPage::createWindow(WebWindowType) {
  return nullptr;
}

QWidget* TWebBrowserPage::DialogParent() const {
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
