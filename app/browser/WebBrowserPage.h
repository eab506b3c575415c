#pragma once
// The page of the browser control: applies the feature switches to what the engine may do,
// reports each navigation before it starts, lets the engine show PDF files and go full
// screen, and asks the page's questions (alert, confirm, prompt) in French.

#include "app/browser/FeatureSwitches.h"

#include <QWebEnginePage>

class QWidget;

namespace vyn {

class TWebBrowser;

class TWebBrowserPage : public QWebEnginePage {
  Q_OBJECT
public:
  TWebBrowserPage(QWebEngineProfile* profile, const TFeatureSwitches& switches,
                  TWebBrowser* browser, QObject* parent);

  TWebBrowser* Browser() const { return FBrowser; }
  // Scripts of the current page may open windows without a click.
  void LetPopupsThrough();

signals:
  void NavigationRequested(const QUrl& url, bool isMainFrame);
  // A navigation the switches forbid; the engine still reports an empty load for it.
  void NavigationRefused(const QUrl& url);
  // The page opened a window without a click, which was not opened.
  void PopupBlocked(const QUrl& url);

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  // New windows are opened, or refused, when the engine asks for them (newWindowRequested):
  // a request that reaches this point was refused.
  QWebEnginePage* createWindow(WebWindowType type) override;
  void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message,
                        const QString& defaultValue, QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceID) override;

private:
  QWidget* DialogParent() const;
  bool BlocksPopups() const { return FSwitches.PopupManagement.value_or(true); }

  TFeatureSwitches FSwitches;
  TWebBrowser* FBrowser;
};

}  // namespace vyn
