/*
 * Implements the browser control by wiring one engine page and its view to the shell's events and
 * commands. The constructor connects each page signal to a private handler. The handlers share a
 * small set of flags: FBusy marks a reported load, FNavigateCompleted marks that NavigateComplete2
 * already went out for it, FIgnoreNextLoad and FIgnoringLoad silence the load that follows a
 * refused navigation, and FHasDocument gates Document() and the print and properties commands.
 * Certificate refusals, blocked popups and dead render processes each leave state here that is
 * resolved later, by a queued call, a user action or the crash panel.
 */
#include "app/browser/WebBrowser.h"

#include "app/ErrorReporting.h"
#include "app/Resources.h"
#include "app/browser/BlockedPopups.h"
#include "app/browser/BrowserAccelerators.h"
#include "app/browser/BrowserProfile.h"
#include "app/browser/CertificateErrorDialog.h"
#include "app/browser/CertificateRefusal.h"
#include "app/browser/CrashedPage.h"
#include "app/browser/FullScreenWindow.h"
#include "app/browser/LoginDialog.h"
#include "app/browser/OwnPages.h"
#include "app/browser/PagePrinting.h"
#include "app/browser/PageProperties.h"
#include "app/browser/PermissionRequests.h"
#include "app/browser/PopupWindow.h"
#include "app/browser/WebBrowserPage.h"
#include "app/browser/WebDocument.h"
#include "app/browser/ZoomLevels.h"

#include <QAction>
#include <QAuthenticator>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QWebEngineCertificateError>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineFrame>
#endif
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWheelEvent>

#include <utility>

namespace vyn {

namespace {

// Runs in the application world, out of the page's own scripts' reach, and yields the DOM
// Selection type ("None", "Caret" or "Range"), or 'None' when getSelection returns null.
const char kSelectionTypeScript[] =
    "(function() { var s = document.getSelection(); return s ? s.type : 'None'; })()";

// Only the four edit commands map to engine actions. NoWebAction tells ExecWB and QueryStatusWB
// that the command is not an edit command and must go through their own switch.
QWebEnginePage::WebAction EditAction(int command) {
  switch (command) {
    case OLECMDID_PASTE:
      return QWebEnginePage::Paste;
    case OLECMDID_UNDO:
      return QWebEnginePage::Undo;
    case OLECMDID_REDO:
      return QWebEnginePage::Redo;
    case OLECMDID_SELECTALL:
      return QWebEnginePage::SelectAll;
    default:
      return QWebEnginePage::NoWebAction;
  }
}

// The main window above `widget`, through the popups that opened it.
QWidget* MainWindowOf(QWidget* widget) {
  // Each step takes the parent widget of the current top-level window and then that parent's own
  // top-level window; the loop stops at the first window that has no parent.
  QWidget* window = widget->window();
  while (window->parentWidget()) window = window->parentWidget()->window();
  return window;
}

}  // namespace

TWebBrowser::TWebBrowser(const TFeatureSwitches& switches, QWidget* parent)
    : QWidget(parent),
      FSwitches(switches),
      FStack(new QStackedLayout(this)),
      FView(new QWebEngineView(this)) {
  EnsureAppResources();
  QWebEngineProfile* profile = BrowserProfile();
  // An unset switch leaves the profile's spell checking as it is; a set one fixes the language to
  // French and turns checking on or off by its value.
  if (switches.SpellChecking) {
    profile->setSpellCheckLanguages({QStringLiteral("fr-FR")});
    profile->setSpellCheckEnabled(*switches.SpellChecking);
  }
  // The page gets the view as its QObject parent, so it goes when the view is deleted; it is set
  // on the view before any signal below is connected.
  FPage = new TWebBrowserPage(profile, switches, this, FView);
  FView->setPage(FPage);
  FDocument = new TWebDocument(FView, this);
  FStack->setContentsMargins(0, 0, 0, 0);
  FStack->addWidget(FView);
  setFocusProxy(FView);

  connect(FPage, &TWebBrowserPage::NavigationRequested, this,
          &TWebBrowser::PageNavigationRequested);
  // The flag makes PageLoadStarted treat the next load as one to drop, so a refused navigation
  // reports nothing to the shell.
  connect(FPage, &TWebBrowserPage::NavigationRefused, this, [this] { FIgnoreNextLoad = true; });
  connect(FPage, &QWebEnginePage::loadStarted, this, &TWebBrowser::PageLoadStarted);
  connect(FPage, &QWebEnginePage::loadProgress, this, &TWebBrowser::PageLoadProgress);
  connect(FPage, &QWebEnginePage::urlChanged, this, &TWebBrowser::PageUrlChanged);
  connect(FPage, &QWebEnginePage::loadingChanged, this, &TWebBrowser::PageLoadingChanged);
  connect(FPage, &QWebEnginePage::selectionChanged, this, &TWebBrowser::PageSelectionChanged);
  // Any title means the document is titled again; PageLoadFinished settles the value from the
  // history entry.
  connect(FPage, &QWebEnginePage::titleChanged, this, [this] { FDocument->SetUntitled(false); });
  // Whenever either history action changes its enabled state, both CommandStateChange notices are
  // sent again.
  for (auto action : {QWebEnginePage::Back, QWebEnginePage::Forward})
    connect(FPage->action(action), &QAction::changed, this, &TWebBrowser::EmitHistoryState);

  // What the engine leaves to the shell; logins are answered before the engine goes on,
  // certificate errors and permissions whenever the user answers.
  connect(FPage, &QWebEnginePage::authenticationRequired, this,
          [this](const QUrl& url, QAuthenticator* authenticator) {
            AskForLogin(window(), url, authenticator);
          });
  connect(FPage, &QWebEnginePage::proxyAuthenticationRequired, this,
          [this](const QUrl& url, QAuthenticator* authenticator, const QString& proxyHost) {
            AskForLogin(window(), url, authenticator, proxyHost);
          });
  connect(FPage, &QWebEnginePage::certificateError, this,
          [this](const QWebEngineCertificateError& error) {
            // The callback holds a QPointer because the user may answer after the control is gone;
            // a late answer is then dropped.
            HandleCertificateError(
                error, window(),
                [self = QPointer<TWebBrowser>(this)](const QUrl& url, const QString& problem) {
                  if (self) self->CertificateRefused(url, problem);
                });
          });
  AskPermissionsOf(FPage, this);
  connect(FPage, &QWebEnginePage::newWindowRequested, this, &TWebBrowser::PageNewWindowRequested);
  connect(FPage, &TWebBrowserPage::PopupBlocked, this, &TWebBrowser::PopupBlocked);
  connect(FPage, &QWebEnginePage::windowCloseRequested, this, &TWebBrowser::WindowClosing);
  connect(FPage, &QWebEnginePage::fullScreenRequested, this, &TWebBrowser::PageFullScreenRequested);
  // The lambda hands the enum status on as the int that the handler takes.
  connect(FPage, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status) {
            PageRenderProcessTerminated(status);
          });
  connect(FPage, &QWebEnginePage::printRequested, this, &TWebBrowser::PagePrintRequested);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // The signal above covers only the main frame from Qt 6.8 on: a frame's window.print() prints
  // the page it is in, as it did before.
  connect(FPage, &QWebEnginePage::printRequestedByFrame, this,
          [this](const QWebEngineFrame& frame) {
            if (!frame.isMainFrame()) PagePrintRequested();
          });
#endif
}

// FFullScreen is a QPointer, so when no full-screen window exists, the delete gets nullptr and
// does nothing.
TWebBrowser::~TWebBrowser() {
  // The page must go before the profile it uses: the full-screen window gives it back to the
  // view, which deletes it.
  delete FFullScreen;
  delete FView;
}

TWebBrowser* TWebBrowser::ForPage(const QWebEnginePage* page) {
  // Any page that is not a TWebBrowserPage gives nullptr.
  const auto* ours = qobject_cast<const TWebBrowserPage*>(page);
  return ours ? ours->Browser() : nullptr;
}

// Through the page, never the view: the page may be away in the full-screen window.
void TWebBrowser::NavigateTo(const QUrl& url) {
  FPage->load(url);
}

void TWebBrowser::Navigate2(const QString& url) {
  QUrl address(url, QUrl::StrictMode);
  // "localhost:8080/page" parses as the scheme "localhost": it is a host and port typed alone.
  const bool hostAndPort = QUrl(QStringLiteral("http://") + url).port() != -1;
  if (address.isRelative() || hostAndPort) address = QUrl::fromUserInput(url);
  // fromUserInput gives an empty QUrl for text it cannot use; an empty or invalid result throws
  // with the typed text in the message.
  if (!address.isValid() || address.isEmpty())
    throw EWebBrowserError(QStringLiteral("Adresse non valide : %1").arg(url).toStdString());
  NavigateTo(address);
}

void TWebBrowser::GoHome() {
  NavigateTo(OwnHomePage());
}
void TWebBrowser::GoSearch() {
  NavigateTo(OwnSearchPage());
}

void TWebBrowser::GoBack() {
  // Throws when there is no previous entry, whereas TranslateAccelerator checks first, so a key
  // press never raises.
  if (!FPage->history()->canGoBack()) throw EWebBrowserError("Aucune page précédente");
  FPage->triggerAction(QWebEnginePage::Back);
}

void TWebBrowser::GoForward() {
  if (!FPage->history()->canGoForward()) throw EWebBrowserError("Aucune page suivante");
  FPage->triggerAction(QWebEnginePage::Forward);
}

void TWebBrowser::Refresh() {
  FPage->triggerAction(QWebEnginePage::Reload);
}
void TWebBrowser::Stop() {
  FPage->triggerAction(QWebEnginePage::Stop);
}

// Edit commands are triggered with no availability check and no option. Any other command must
// pass QueryStatusWB; an unknown command gets 0 there and so throws as well.
void TWebBrowser::ExecWB(int command, int option) {
  const QWebEnginePage::WebAction action = EditAction(command);
  if (action != QWebEnginePage::NoWebAction) {
    FPage->triggerAction(action);
    return;
  }
  if (!(QueryStatusWB(command) & OLECMDF_ENABLED))
    throw EWebBrowserError("Commande non disponible");
  switch (command) {
    case OLECMDID_PRINT:
      // DODEFAULT and PROMPTUSER both show the print dialog; only DONTPROMPTUSER prints without
      // it.
      PrintPage(FView, option != OLECMDEXECOPT_DONTPROMPTUSER);
      break;
    case OLECMDID_PRINTPREVIEW:
      PreviewPage(FView);
      break;
    case OLECMDID_PROPERTIES:
      // A modal dialog over the control's window; exec returns once the user closes it.
      TPagePropertiesDialog(FView, window()).exec();
      break;
  }
}

// Returns 0 for an unknown command, OLECMDF_SUPPORTED (1) for a known command that cannot run now,
// and 3 for one that can. Edit commands follow the engine action's enabled state; print, preview
// and properties need a document.
int TWebBrowser::QueryStatusWB(int command) const {
  const QWebEnginePage::WebAction action = EditAction(command);
  if (action != QWebEnginePage::NoWebAction)
    return OLECMDF_SUPPORTED | (FPage->action(action)->isEnabled() ? OLECMDF_ENABLED : 0);
  switch (command) {
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
    case OLECMDID_PROPERTIES:
      return OLECMDF_SUPPORTED | (FHasDocument ? OLECMDF_ENABLED : 0);
    default:
      return 0;
  }
}

// Every accelerator except an idle Escape returns true even when it does nothing now, such as Back
// with no history or Print without a document, so the key never reaches the page.
bool TWebBrowser::TranslateAccelerator(const QKeyEvent& key) {
  QWebEngineHistory* history = FPage->history();
  switch (BrowserAcceleratorOf(key.key(), key.modifiers())) {
    case baNone:
      return false;
    case baRefresh:
      Refresh();
      return true;
    case baGoBack:
      if (history->canGoBack()) GoBack();
      return true;
    case baGoForward:
      if (history->canGoForward()) GoForward();
      return true;
    case baStop:
      if (IsFullScreen()) {
        FPage->triggerAction(QWebEnginePage::ExitFullScreen);
        return true;
      }
      // Neither in full screen nor loading: Escape stays the page's.
      if (!FBusy) return false;
      Stop();
      return true;
    case baFind:
      // Before the first document, Document() is nullptr and Find does nothing.
      if (TWebDocument* document = Document()) document->ShowFindDialog();
      return true;
    case baPrint:
      if (QueryStatusWB(OLECMDID_PRINT) & OLECMDF_ENABLED)
        ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_PROMPTUSER);
      return true;
    case baSavePage:
      if (FHasDocument) FPage->triggerAction(QWebEnginePage::SavePage);
      return true;
    case baZoomIn:
      Zoom(1);
      return true;
    case baZoomOut:
      Zoom(-1);
      return true;
    case baZoomReset:
      Zoom(0);
      return true;
  }
  return false;
}

bool TWebBrowser::RouteKeyEvent(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only shortcut overrides, key presses and wheel events on widgets are considered, and only for
  // widgets inside this control or inside its full-screen window.
  if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::Wheel) ||
      !watched->isWidgetType())
    return false;
  // The page may be away in the full-screen window.
  auto* target = static_cast<QWidget*>(watched);
  if (!isAncestorOf(target) && !(FFullScreen && FFullScreen->isAncestorOf(target))) return false;
  if (type == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    // Ctrl+wheel makes one zoom step per event, whatever the size of the delta; a purely
    // horizontal wheel (y delta 0) is left to the page.
    if (!(wheel->modifiers() & Qt::ControlModifier) || delta == 0) return false;
    Zoom(delta > 0 ? 1 : -1);
    return true;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  if (type == QEvent::KeyPress) return TranslateAccelerator(*key);
  // Keys typed in the page never reach the window's accelerators when the page needs them for
  // editing and scrolling, or when they are the control's own.
  switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
      break;
    default:
      if (BrowserAcceleratorOf(key->key(), key->modifiers()) == baNone) return false;
  }
  // Accepting a ShortcutOverride makes Qt deliver the key to the focused widget as a KeyPress
  // instead of firing a window shortcut; the control's own keys then come back through the
  // KeyPress branch above.
  event->accept();
  return true;
}

void TWebBrowser::Zoom(int direction) {
  // Direction 0 resets to 1.0 without asking NextZoomFactor. The factor is stored for the current
  // URL and shown; for example 1.25 gives "Zoom : 125 %".
  const qreal factor = direction == 0 ? 1.0 : NextZoomFactor(FPage->zoomFactor(), direction);
  FPage->setZoomFactor(factor);
  SetZoomFactorOf(FPage->url(), factor);
  ShowStatusText(QStringLiteral("Zoom : %1 %").arg(qRound(factor * 100)));
}

void TWebBrowser::ShowStatusText(const QString& text) {
  emit StatusTextChange(text);
}

bool TWebBrowser::IsBlank() const {
  // Zero history entries means no navigation was ever committed in this control.
  return FPage->history()->count() == 0;
}

void TWebBrowser::DownloadStarted() {
  // Only a blank control asks its window to close; one that showed a page keeps it.
  if (IsBlank()) emit WindowClosing();
}

TWebDocument* TWebBrowser::Document() const {
  return FHasDocument ? FDocument : nullptr;
}

QString TWebBrowser::LocationURL() const {
  return FPage->url().toString();
}

void TWebBrowser::CertificateRefused(const QUrl& url, const QString& problem) {
  // A refused picture or frame of another site leaves the page as it is.
  if (!FBusy || url.host() != FRequestedUrl.host()) return;
  FRefusedHost = url.host();
  FRefusalProblem = problem;
}

void TWebBrowser::LeaveRefusedSite() {
  // Clearing the host first makes this run at most once per refusal. FRefusalProblem stays set
  // until the next refusal overwrites it.
  const QString host = std::exchange(FRefusedHost, QString());
  if (FPage->history()->canGoBack()) {
    FPage->triggerAction(QWebEnginePage::Back);
    return;
  }
  // Without history, the control shows its own page naming the host and the problem, with
  // about:blank as its base address.
  FPage->setHtml(CertificateRefusalPage(host, FRefusalProblem),
                 QUrl(QStringLiteral("about:blank")));
}

void TWebBrowser::PageNavigationRequested(const QUrl& url, bool isMainFrame) {
  // FRequestedUrl is what CertificateRefused compares hosts against.
  if (isMainFrame) FRequestedUrl = url;
  // A frame's navigation reports no end of its own: only while the page loads does it show.
  if (isMainFrame || FBusy) emit BeforeNavigate2(url.toString());
}

void TWebBrowser::PageLoadStarted() {
  // Full screen belongs to the page that asked for it, not to the next one.
  if (IsFullScreen()) FPage->triggerAction(QWebEnginePage::ExitFullScreen);
  // The flag moves to FIgnoringLoad, which silences this load's progress, address changes and end;
  // FBusy and the status text stay as they were.
  if (FIgnoreNextLoad) {
    FIgnoreNextLoad = false;
    FIgnoringLoad = true;
    return;
  }
  // Resets the per-load state and clears the status text. After a crash, a new load (the panel's
  // reload button among them) puts the view back in front of the crash panel.
  FBusy = true;
  FNavigateCompleted = false;
  FDocument->SetErrorPage(false);
  FDocument->SetUntitled(false);
  if (FDocument->IsCrashed()) {
    FDocument->SetCrashed(false);
    FStack->setCurrentWidget(FView);
  }
  emit StatusTextChange(QString());
}

void TWebBrowser::PageLoadProgress(int percent) {
  // Progress is reported only inside a load the shell was told about.
  if (FBusy && !FIgnoringLoad) emit ProgressChange(percent, 100);
}

void TWebBrowser::PageUrlChanged(const QUrl& url) {
  // Each site keeps the zoom it was given.
  FPage->setZoomFactor(ZoomFactorOf(url));
  // Within a load only the first address change reports NavigateComplete2. Outside a load, every
  // change reports, and FNavigateCompleted stays false because FBusy is false.
  if (FIgnoringLoad || (FBusy && FNavigateCompleted)) return;
  FNavigateCompleted = FBusy;
  FHasDocument = true;
  emit NavigateComplete2(url.toString());
  EmitHistoryState();
}

void TWebBrowser::PageLoadingChanged(const QWebEngineLoadingInfo& info) {
  // Every status other than the start (success, stop, failure) ends the load.
  if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
    PageLoadFinished(info.isErrorPage());
}

// Ending an ignored load clears FIgnoringLoad and reports nothing. A second end for the same load
// finds FBusy false and returns.
void TWebBrowser::PageLoadFinished(bool errorPage) {
  if (FIgnoringLoad) {
    FIgnoringLoad = false;
    return;
  }
  if (!FBusy) return;
  FBusy = false;
  // The engine's page for a refused certificate is no place to stay: back to the page before,
  // else a page that says why.
  if (errorPage && !FRefusedHost.isEmpty())
    QTimer::singleShot(0, this, &TWebBrowser::LeaveRefusedSite);
  else
    FRefusedHost.clear();
  FDocument->SetErrorPage(errorPage);
  // Reported here when no address change did so during the load, and always for an error page,
  // which makes the second notice for that load.
  if (!FNavigateCompleted || errorPage) {
    FHasDocument = true;
    emit NavigateComplete2(FPage->url().toString());
  }
  // The engine names a page without a title after its address; the history entry keeps the
  // document's own title, empty when it has none. Read here, it spares a round trip to the
  // page's process before the end of the load is reported.
  FDocument->SetUntitled(FPage->history()->currentItem().title().isEmpty());
  // A slot connected to ProgressChange or DocumentComplete may delete the control; each later step
  // checks the QPointer first.
  QPointer<TWebBrowser> self = this;
  emit ProgressChange(-1, 100);
  if (self) emit DocumentComplete();
  if (self) EmitHistoryState();
}

void TWebBrowser::PageSelectionChanged() {
  QPointer<TWebBrowser> self = this;
  // The answer comes back asynchronously. "Range" becomes "Text"; anything else becomes "None",
  // including an invalid result, whose string is empty.
  FPage->runJavaScript(QString::fromLatin1(kSelectionTypeScript),
                       QWebEngineScript::ApplicationWorld, [self](const QVariant& type) {
                         if (!self) return;
                         self->FDocument->SetSelectionType(type.toString() == QLatin1String("Range")
                                                               ? QStringLiteral("Text")
                                                               : QStringLiteral("None"));
                         emit self->CommandStateChange(CSC_UPDATECOMMANDS, true);
                       });
}

void TWebBrowser::PageNewWindowRequested(QWebEngineNewWindowRequest& request) {
  // Left unanswered, the request reaches the page's createWindow, which refuses it.
  if (!request.isUserInitiated() && FSwitches.PopupManagement.value_or(true) &&
      !PopupsAllowedFor(FPage->url())) {
    PopupBlocked(request.requestedUrl());
    return;
  }
  auto* popup =
      new TPopupWindow(FSwitches, MainWindowOf(this), request.requestedGeometry(), FView->size());
  // Every local file is of one origin to the engine: a local page would read the local file it
  // opened. That file opens on its own, and the page gets no window.
  if (request.requestedUrl().isLocalFile())
    popup->WebBrowser->View()->load(request.requestedUrl());
  else
    request.openIn(popup->WebBrowser->View()->page());
  popup->show();
}

void TWebBrowser::PopupBlocked(const QUrl& url) {
  // Only the last blocked address is kept; an earlier one is overwritten and can no longer be
  // opened.
  FBlockedPopup = url;
  emit BlockedPopupNotice(QStringLiteral("Fenêtre publicitaire bloquée : %1").arg(url.toString()));
}

void TWebBrowser::OpenBlockedPopup() {
  // Taking the address clears it, so a second activation opens nothing.
  const QUrl url = std::exchange(FBlockedPopup, QUrl());
  if (url.isEmpty()) return;
  emit StatusTextChange(QString());
  auto* popup = new TPopupWindow(FSwitches, MainWindowOf(this), QRect(), FView->size());
  popup->show();
  popup->WebBrowser->NavigateTo(url);
  const QUrl site = FPage->url();
  // Asks only when the site is not yet allowed. On a yes, the current page may open popups at
  // once; otherwise that would wait for its next main-frame navigation.
  if (!PopupsAllowedFor(site) && AskToAllowPopups(window(), site)) {
    AllowPopupsFor(site);
    FPage->LetPopupsThrough();
  }
}

void TWebBrowser::PageFullScreenRequested(QWebEngineFullScreenRequest request) {
  // Each request is accepted. Turning on while a full-screen window already exists creates nothing
  // new.
  request.accept();
  if (!request.toggleOn())
    LeaveFullScreen();
  else if (!FFullScreen)
    FFullScreen = new TFullScreenWindow(FView);
}

void TWebBrowser::LeaveFullScreen() {
  // Harmless when called again, because the QPointer is null once the window is gone; the view
  // then gets the keyboard focus back.
  if (!FFullScreen) return;
  delete FFullScreen;
  FView->setFocus();
}

void TWebBrowser::PageRenderProcessTerminated(int status) {
  // A normal termination is not a crash and shows nothing.
  if (status == QWebEnginePage::NormalTerminationStatus) return;
  LeaveFullScreen();
  // The panel is created once, added to the stack and wired to Refresh; later crashes reuse it.
  if (!FCrashedPage) {
    FCrashedPage = new TCrashedPagePanel(this);
    FStack->addWidget(FCrashedPage);
    connect(FCrashedPage->bbtReload, &QPushButton::clicked, this, &TWebBrowser::Refresh);
  }
  // The second argument is true only when the process was killed.
  FCrashedPage->ShowFor(FPage->url().toString(), status == QWebEnginePage::KilledTerminationStatus);
  FStack->setCurrentWidget(FCrashedPage);
  // Clearing FBusy ends any running load, so its late end is dropped by PageLoadFinished.
  FBusy = false;
  FHasDocument = true;
  FDocument->SetCrashed(true);
  emit DocumentComplete();
}

void TWebBrowser::PagePrintRequested() {
  // window.print() runs the Print command once the page's script has returned.
  QTimer::singleShot(0, this, [this] {
    // Availability is checked again when the queued call runs, because the document may be gone by
    // then.
    if (QueryStatusWB(OLECMDID_PRINT) & OLECMDF_ENABLED)
      ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_PROMPTUSER);
  });
}

void TWebBrowser::EmitHistoryState() {
  // Always sends forward first and then back, from the history as it is now.
  emit CommandStateChange(CSC_NAVIGATEFORWARD, FPage->history()->canGoForward());
  emit CommandStateChange(CSC_NAVIGATEBACK, FPage->history()->canGoBack());
}

}  // namespace vyn
