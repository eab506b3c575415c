#pragma once
// The browser control, over Qt WebEngine: the operations, properties and events the shell
// uses, and what a browser does around a page without being asked, for the main window and
// every popup alike: downloads, logins, certificate warnings, popups, permissions, printing,
// full screen, zoom, a page whose process died. Operations that cannot be carried out raise
// EWebBrowserError.
//
// Event order of a load: BeforeNavigate2, ProgressChange (percentages), NavigateComplete2 once
// the new address is committed (at the latest just before the end), ProgressChange(-1),
// DocumentComplete. A load that ends on the engine's error page reports NavigateComplete2
// once more, for the error document, which is not the requested page. Back/Forward
// availability arrives as CommandStateChange, and a changed selection as
// CommandStateChange(CSC_UPDATECOMMANDS) once its kind is known. A page whose process died
// reports DocumentComplete with the crash panel as its document.

#include "app/browser/FeatureSwitches.h"
#include "app/browser/WebBrowserCommands.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QKeyEvent;
class QStackedLayout;
class QWebEngineFullScreenRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineView;

namespace vyn {

class TCrashedPagePanel;
class TFullScreenWindow;
class TWebBrowserPage;
class TWebDocument;

class TWebBrowser : public QWidget {
  Q_OBJECT
public:
  TWebBrowser(const TFeatureSwitches& switches, QWidget* parent);
  ~TWebBrowser() override;

  // The control that shows `page`, or nullptr.
  static TWebBrowser* ForPage(const QWebEnginePage* page);

  // Starts a navigation to `url`; an address without scheme ("localhost:8080/page" too) is
  // completed as typed text is.
  void Navigate2(const QString& url);
  void GoHome();
  void GoBack();
  void GoForward();
  void GoSearch();
  void Refresh();
  void Stop();
  void ExecWB(int command, int option);
  int QueryStatusWB(int command) const;

  // The current document, or nullptr before the first navigation completes.
  TWebDocument* Document() const;
  QString LocationURL() const;
  bool Busy() const { return FBusy; }

  // Acts on `key` when it is one of the control's accelerators that means something now;
  // returns whether it did, the key then being the control's and not the page's. Escape
  // leaves full screen, else stops a load, and is the page's otherwise.
  bool TranslateAccelerator(const QKeyEvent& key);
  // The window's keyboard hook: a key or a Ctrl+wheel aimed at this control's page goes to
  // its accelerators before the page sees it; Backspace and the arrows stay the page's.
  // Returns whether `event` is consumed.
  bool RouteKeyEvent(QObject* watched, QEvent* event);

  // One zoom step larger (+1), smaller (-1), or back to 100 % (0), kept for the page's site
  // until the program ends.
  void Zoom(int direction);

  // The status line of the control's window says `text`.
  void ShowStatusText(const QString& text);
  // Opens the popup the page was last refused, and asks whether its site may open popups until
  // the program ends.
  void OpenBlockedPopup();
  // Nothing was ever shown: a new window whose only navigation turned into a download.
  bool IsBlank() const;
  // A download left this control's page; a window that showed nothing else closes.
  void DownloadStarted();

  bool IsFullScreen() const { return !FFullScreen.isNull(); }
  QWebEngineView* View() const { return FView; }

signals:
  void BeforeNavigate2(const QString& url);
  void NavigateComplete2(const QString& url);
  void DocumentComplete();
  void ProgressChange(int progress, int progressMax);
  void CommandStateChange(int command, bool enable);
  void StatusTextChange(const QString& text);
  // A popup was blocked: the status line says `text`, and activated, runs OpenBlockedPopup.
  void BlockedPopupNotice(const QString& text);
  // The page asked its window to close, or the window carried nothing but a download.
  void WindowClosing();

private:
  void CertificateRefused(const QUrl& url, const QString& problem);
  void LeaveRefusedSite();
  void PageNavigationRequested(const QUrl& url, bool isMainFrame);
  void PageLoadStarted();
  void PageLoadProgress(int percent);
  void PageUrlChanged(const QUrl& url);
  void PageLoadingChanged(const QWebEngineLoadingInfo& info);
  void PageLoadFinished(bool errorPage);
  void PageSelectionChanged();
  void PageNewWindowRequested(QWebEngineNewWindowRequest& request);
  void PopupBlocked(const QUrl& url);
  void PageFullScreenRequested(QWebEngineFullScreenRequest request);
  void PageRenderProcessTerminated(int status);
  void PagePrintRequested();
  void LeaveFullScreen();
  void EmitHistoryState();
  void NavigateTo(const QUrl& url);

  TFeatureSwitches FSwitches;
  QStackedLayout* FStack;
  QWebEngineView* FView;
  TWebBrowserPage* FPage;
  TWebDocument* FDocument;
  TCrashedPagePanel* FCrashedPage = nullptr;
  QPointer<TFullScreenWindow> FFullScreen;
  // The main frame's last navigation, and the host whose certificate was refused in it.
  QUrl FRequestedUrl;
  QUrl FBlockedPopup;
  QString FRefusedHost;
  QString FRefusalProblem;
  bool FHasDocument = false;
  bool FBusy = false;
  bool FNavigateCompleted = false;
  bool FIgnoreNextLoad = false;
  bool FIgnoringLoad = false;
};

}  // namespace vyn
