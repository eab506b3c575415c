/*
 * Builds and runs the program's main window. The constructor lays out a toolbar built from the
 * ToolbarButtons table, an optional sandbox-off line, the web control inside Panel2 and the
 * TStatusLine, then connects the control's signals to handlers that keep the title, the status
 * line and the back and forward buttons current. FormCreate runs next: it finds the settings path,
 * loads FConfig, applies button visibility and installs an application-wide event filter. The
 * first time the window becomes visible, FormShow opens StartAddress or the home page. The
 * configuration menu edits FConfig and saves it back to the same path.
 */
#include "app/uMain.h"

#include "app/AboutModule.h"
#include "app/Accessibility.h"
#include "app/ErrorReporting.h"
#include "app/GlyphButton.h"
#include "app/Glyphs.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "app/browser/EngineAgeNotice.h"
#include "app/browser/EngineSandbox.h"
#include "app/browser/FeatureSwitches.h"
#include "app/browser/QuitWithDownloads.h"
#include "app/browser/SandboxOffLine.h"
#include "app/browser/StatusLine.h"
#include "app/browser/WebBrowser.h"
#include "app/browser/WebDocument.h"
#include "app/browser/WindowKeys.h"
#include "app/config/InternetOptions.h"
#include "app/config/ToolbarButtons.h"
#include "app/config/uConfig.h"
#include "app/features/uInternetFeatureControls.h"
#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <map>
#include <string_view>
#include <utility>

namespace vyn {

namespace {

// Width in pixels of each gap that separates groups of toolbar buttons.
constexpr int kSpacerWidth = 8;

// Returns an empty, named, fixed-width widget owned by parent; the caller still has to add it to a
// layout.
QWidget* Spacer(QWidget* parent, const char* name) {
  auto* spacer = new QWidget(parent);
  spacer->setObjectName(QLatin1String(name));
  spacer->setFixedWidth(kSpacerWidth);
  return spacer;
}

// Leading and trailing blanks and control characters removed.
QString TrimTitle(const QString& title) {
  // Any character whose code is 0x20 or less counts as a blank, so tabs and newlines go too. "\t
  // News \n" gives "News", and a title made only of blanks gives an empty string because first
  // reaches last.
  qsizetype first = 0;
  qsizetype last = title.size();
  while (first < last && title.at(first).unicode() <= 0x20) ++first;
  while (last > first && title.at(last - 1).unicode() <= 0x20) --last;
  return title.mid(first, last - first);
}

}  // namespace

// Components must exist before FormCreate, which uses Panel20, FToolbar and pnlBoutons. A failure
// in FormCreate is reported rather than thrown out of the constructor.
TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
  SetMainForm(this);
  CreateComponents();
  RunReportingErrors([this] { FormCreate(); });
}

// FHookInstalled is set only at the end of FormCreate, so the filter is removed only when it was
// actually installed.
TfrmMain::~TfrmMain() {
  if (FHookInstalled) qApp->removeEventFilter(this);
}

void TfrmMain::CreateComponents() {
  // A frame named by its caption, as a screen reader expects a main window to be.
  SetAccessibleRole(this, QAccessible::Window);
  setFont(MainFont());
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  resize(781, 480);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CreateToolbar();
  layout->addWidget(pnlBoutons);
  // The notice line sits between the toolbar and the browser, and only when the sandbox is
  // switched off.
  if (SandboxSwitchedOff()) layout->addWidget(CreateSandboxOffLine(this));

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* browserLayout = new QVBoxLayout(Panel2);
  browserLayout->setContentsMargins(4, 4, 4, 4);
  // Read once, before the control starts the engine.
  const TFeatureSwitches switches = ReadFeatureSwitches(QString::fromStdString(ExeFileName()));
  // Must run before the next line, because constructing TWebBrowser starts the engine with
  // whatever switches are in effect.
  ApplyEngineStartSwitches(switches);
  WebBrowser = new TWebBrowser(switches, Panel2);
  WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
  browserLayout->addWidget(WebBrowser);
  // Stretch 1 gives the browser panel all spare height, while the toolbar and status line keep
  // their natural height.
  layout->addWidget(Panel2, 1);

  Panel20 = new TStatusLine(this);
  // These members alias children of Panel20, which owns them, so handlers can reach them directly.
  imgSecure = Panel20->imgSecure;
  Panel21 = Panel20->Panel21;
  imgZoneIcon = Panel20->imgZoneIcon;
  lblZoneIcon = Panel20->lblZoneIcon;
  Panel1 = Panel20->Panel1;
  lblURL = Panel20->lblURL;
  imgLock = Panel20->imgLock;
  layout->addWidget(Panel20);

  // Each browser handler runs inside RunReportingErrors, so an exception is reported instead of
  // leaving the signal delivery.
  connect(WebBrowser, &TWebBrowser::BeforeNavigate2, this, [this](const QString& url) {
    RunReportingErrors([&] { WebBrowserBeforeNavigate2(url); });
  });
  connect(WebBrowser, &TWebBrowser::ProgressChange, this, [this](int progress, int progressMax) {
    RunReportingErrors([&] { WebBrowserProgressChange(progress, progressMax); });
  });
  connect(WebBrowser, &TWebBrowser::NavigateComplete2, this, [this](const QString& url) {
    RunReportingErrors([&] { WebBrowserNavigateComplete2(url); });
  });
  connect(WebBrowser, &TWebBrowser::DocumentComplete, this,
          [this] { RunReportingErrors([&] { WebBrowserDocumentComplete(); }); });
  connect(WebBrowser, &TWebBrowser::CommandStateChange, this, [this](int command, bool enable) {
    RunReportingErrors([&] { WebBrowserCommandStateChange(command, enable); });
  });
  // Status text and blocked-popup notices go straight to the status line, without an error
  // wrapper.
  connect(WebBrowser, &TWebBrowser::StatusTextChange, Panel20, &TStatusLine::ShowStatusText);
  connect(WebBrowser, &TWebBrowser::BlockedPopupNotice, Panel20, &TStatusLine::ShowActionText);
  // Activating the status text opens the popup that was last blocked. With WebBrowser as the
  // context object, the connection ends when the browser is destroyed.
  connect(Panel20, &TStatusLine::StatusTextActivated, WebBrowser,
          [this] { RunReportingErrors([this] { WebBrowser->OpenBlockedPopup(); }); });

  CreateConfigurationMenu();
  AddWindowKeys(this, WebBrowser, wkMain);
}

void TfrmMain::CreateToolbar() {
  pnlBoutons = new QFrame(this);
  pnlBoutons->setObjectName(QStringLiteral("pnlBoutons"));
  // The toolbar keeps a fixed height whatever size the window is given.
  pnlBoutons->setFixedHeight(41);
  SetAccessibleRole(pnlBoutons, QAccessible::ToolBar);
  SetAccessibleText(pnlBoutons, QStringLiteral("Barre de boutons"));
  auto* toolbar = new QHBoxLayout(pnlBoutons);
  toolbar->setContentsMargins(4, 4, 4, 4);
  toolbar->setSpacing(0);
  // The member and the handler of each button the table describes.
  const std::map<std::string_view, std::pair<TGlyphButton * TfrmMain::*, void (TfrmMain::*)()>>
      wiring = {
          {"bbtGoHome", {&TfrmMain::bbtGoHome, &TfrmMain::bbtGoHomeClick}},
          {"bbtGoBack", {&TfrmMain::bbtGoBack, &TfrmMain::bbtGoBackClick}},
          {"bbtGoForward", {&TfrmMain::bbtGoForward, &TfrmMain::bbtGoForwardClick}},
          {"bbtStop", {&TfrmMain::bbtStop, &TfrmMain::bbtStopClick}},
          {"bbtRefresh", {&TfrmMain::bbtRefresh, &TfrmMain::bbtRefreshClick}},
          {"bbtGoSearch", {&TfrmMain::bbtGoSearch, &TfrmMain::bbtGoSearchClick}},
          {"bbtUndo", {&TfrmMain::bbtUndo, &TfrmMain::bbtUndoClick}},
          {"bbtRedo", {&TfrmMain::bbtRedo, &TfrmMain::bbtRedoClick}},
          {"bbtPaste", {&TfrmMain::bbtPaste, &TfrmMain::bbtPasteClick}},
          {"bbtSelectAll", {&TfrmMain::bbtSelectAll, &TfrmMain::bbtSelectAllClick}},
          {"bbtFind", {&TfrmMain::bbtFind, &TfrmMain::bbtFindClick}},
          {"bbtPrintPreview", {&TfrmMain::bbtPrintPreview, &TfrmMain::bbtPrintPreviewClick}},
          {"bbtPrint", {&TfrmMain::bbtPrint, &TfrmMain::bbtPrintClick}},
          {"bbtProperties", {&TfrmMain::bbtProperties, &TfrmMain::bbtPropertiesClick}},
      };
  // Buttons are created in table order, and index i also addresses FToolbar, which pairs each
  // button with its spacer for ApplyButtonVisibility.
  for (size_t i = 0; i < ToolbarButtons.size(); ++i) {
    const TToolbarButton& design = ToolbarButtons[i];
    auto* button = new TGlyphButton(design.Glyph, pnlBoutons);
    button->setObjectName(QLatin1String(design.ButtonName));
    if (design.Hint) button->setToolTip(QLatin1String(design.Hint));
    SetAccessibleText(button, QString::fromUtf8(design.Caption),
                      QString::fromUtf8(design.Description));
    // A ButtonName missing from wiring makes at() throw std::out_of_range; CreateComponents is not
    // guarded, so that exception leaves the constructor.
    const auto& [field, click] = wiring.at(design.ButtonName);
    // The member pointer stores the new button in its named field, for example bbtGoHome.
    this->*field = button;
    // Click handlers are connected directly, without RunReportingErrors; each handler chooses its
    // own error policy.
    connect(button, &QAbstractButton::clicked, this, click);
    toolbar->addWidget(button);
    FToolbar[i].Button = button;
    // A spacer is added only when the design names one.
    if (design.SpacerName) {
      FToolbar[i].Spacer = Spacer(pnlBoutons, design.SpacerName);
      toolbar->addWidget(FToolbar[i].Spacer);
    }
  }
  // The stretch pushes bbtConfig to the right end of the bar.
  toolbar->addStretch(1);
  bbtConfig = new TGlyphButton(glConfig, pnlBoutons);
  bbtConfig->setObjectName(QStringLiteral("bbtConfig"));
  SetAccessibleText(bbtConfig, QStringLiteral("Configuration"),
                    QStringLiteral("Options, contrôles des fonctions Internet et À propos"));
  connect(bbtConfig, &QAbstractButton::clicked, this, &TfrmMain::bbtConfigClick);
  toolbar->addWidget(bbtConfig);
}

void TfrmMain::CreateConfigurationMenu() {
  pmConfiguration = new QMenu(this);
  pmConfiguration->setObjectName(QStringLiteral("pmConfiguration"));
  mnuOptions = pmConfiguration->addAction(QStringLiteral("Options ..."));
  mnuOptions->setObjectName(QStringLiteral("mnuOptions"));
  InternetExploreroptions1 = pmConfiguration->addAction(QStringLiteral("Options Internet ..."));
  InternetExploreroptions1->setObjectName(QStringLiteral("InternetExploreroptions1"));
  mnuInternetFeatureControls =
      pmConfiguration->addAction(QStringLiteral("Internet Feature Controls ..."));
  mnuInternetFeatureControls->setObjectName(QStringLiteral("mnuInternetFeatureControls"));
  N1 = pmConfiguration->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  mnuAproposDe = pmConfiguration->addAction(QStringLiteral("A propos de..."));
  mnuAproposDe->setObjectName(QStringLiteral("mnuAproposDe"));
  connect(mnuOptions, &QAction::triggered, this,
          [this] { RunReportingErrors([this] { mnuOptionsClick(); }); });
  connect(InternetExploreroptions1, &QAction::triggered, this,
          [this] { RunReportingErrors([this] { InternetExploreroptions1Click(); }); });
  connect(mnuInternetFeatureControls, &QAction::triggered, this,
          [this] { RunReportingErrors([this] { mnuInternetFeatureControlsClick(); }); });
  connect(mnuAproposDe, &QAction::triggered, this,
          [this] { RunReportingErrors([this] { mnuAproposDeClick(); }); });
}

// BuildRegPath has to run before LoadConfig, which reads from FRegPath, and ApplyButtonVisibility
// after it, so that the loaded flags are the ones applied.
void TfrmMain::FormCreate() {
  setWindowTitle(QApplication::applicationName());
  BuildRegPath();
  // A store that cannot be read is said once, here; the window goes on with the defaults.
  try {
    LoadConfig();
  } catch (const ESettingsUnreadable& error) {
    ReportUnhandledError(QString::fromUtf8(error.what()));
  }
  ApplyButtonVisibility();
  Panel20->ShowNotice(TakeEngineAgeNotice(RunningEngine(), QDate::currentDate()));
  AddSystemMenuItems();
  // Installed on qApp, the filter sees events for every object in the application, which lets keys
  // reach the browser from any widget.
  qApp->installEventFilter(this);
  FHookInstalled = true;
}

void TfrmMain::AddSystemMenuItems() {
  FSystemMenu = new QMenu(this);
  FSystemMenu->setObjectName(QStringLiteral("SystemMenu"));
  struct TItem {
    const char* Caption;
    int Command;
  };
  // Window commands numbered as the system menu numbers them.
  for (const TItem& item : {TItem{"Restaurer", 0xF120}, TItem{"Réduire", 0xF020},
                            TItem{"Agrandir", 0xF030}, TItem{"Fermer", 0xF060}}) {
    QAction* action = FSystemMenu->addAction(QString::fromUtf8(item.Caption));
    // The command number travels in the action's data and is read back by the menu's triggered
    // handler.
    action->setData(item.Command);
  }
  FSystemMenu->addSeparator();
  QAction* showButtons = FSystemMenu->addAction(QStringLiteral("Show buttons"));
  showButtons->setData(ShowButtonsCommand);
  connect(FSystemMenu, &QMenu::triggered, this, [this](QAction* action) {
    RunReportingErrors([&] { WMSysCommand(action->data().toInt()); });
  });
}

// A command that matches no case does nothing.
void TfrmMain::WMSysCommand(int command) {
  switch (command) {
    case ShowButtonsCommand:
      // Shows the toolbar again only when it is hidden.
      if (pnlBoutons->isHidden()) pnlBoutons->show();
      break;
    case 0xF120:
      showNormal();
      break;
    case 0xF020:
      showMinimized();
      break;
    case 0xF030:
      showMaximized();
      break;
    case 0xF060:
      // close() passes through closeEvent, so the downloads check still applies.
      close();
      break;
  }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  // When MayQuitWithDownloads returns false, ignoring the event keeps the window open.
  if (!MayQuitWithDownloads(this)) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TfrmMain::contextMenuEvent(QContextMenuEvent* event) {
  // FSystemMenu stays null until FormCreate has added it, so a right-click before then opens
  // nothing.
  if (FSystemMenu) FSystemMenu->popup(event->globalPos());
}

void TfrmMain::setVisible(bool visible) {
  // The first page is asked for before the window itself is made: a web view that starts in a
  // window already made has the window's drawing set up a second time (3 ms of every start).
  if (visible && !FShown) {
    // The flag is set before FormShow runs, so only the first show navigates, even when FormShow
    // fails.
    FShown = true;
    RunReportingErrors([this] { FormShow(); });
  }
  QWidget::setVisible(visible);
}

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window is centred only on its first show; later shows keep the position the user left it
  // in.
  if (FCentered) return;
  FCentered = true;
  if (QScreen* screen = this->screen()) {
    // frameGeometry includes the window frame, so the whole window is centred in the screen's
    // available area.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TfrmMain::FormShow() {
  // An empty StartAddress falls back to the home-button logic.
  if (StartAddress.isEmpty())
    bbtGoHomeClick();
  else
    WebBrowser->Navigate2(StartAddress);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // An event is consumed when the browser's key routing returns true; otherwise normal filtering
  // continues.
  return WebBrowser->RouteKeyEvent(watched, event) || QWidget::eventFilter(watched, event);
}

// Settings

void TfrmMain::BuildRegPath() {
  // The settings path is derived from the executable's path.
  FRegPath = vyn::BuildRegPath(QString::fromStdString(ExePath()));
}
void TfrmMain::LoadConfig() {
  vyn::LoadConfig(FRegPath, FConfig);
}
void TfrmMain::SaveConfig() {
  vyn::SaveConfig(FRegPath, FConfig);
}
void TfrmMain::ApplyButtonVisibility() {
  vyn::ApplyButtonVisibility(FConfig, FToolbar);
}

// Toolbar commands

void TfrmMain::bbtGoHomeClick() {
  RunIgnoringErrors([this] {
    // A configured home page takes priority; with none set, the browser's own home is used.
    if (!FConfig.HomePage.isEmpty())
      WebBrowser->Navigate2(FConfig.HomePage);
    else
      WebBrowser->GoHome();
  });
}

void TfrmMain::bbtGoBackClick() {
  // Navigation commands fail silently.
  RunIgnoringErrors([this] { WebBrowser->GoBack(); });
}
void TfrmMain::bbtGoForwardClick() {
  RunIgnoringErrors([this] { WebBrowser->GoForward(); });
}
void TfrmMain::bbtStopClick() {
  RunIgnoringErrors([this] { WebBrowser->Stop(); });
}
void TfrmMain::bbtRefreshClick() {
  RunIgnoringErrors([this] { WebBrowser->Refresh(); });
}
void TfrmMain::bbtGoSearchClick() {
  RunIgnoringErrors([this] { WebBrowser->GoSearch(); });
}

void TfrmMain::bbtUndoClick() {
  RunIgnoringErrors([this] { WebBrowser->ExecWB(OLECMDID_UNDO, OLECMDEXECOPT_PROMPTUSER); });
}
void TfrmMain::bbtRedoClick() {
  RunIgnoringErrors([this] { WebBrowser->ExecWB(OLECMDID_REDO, OLECMDEXECOPT_PROMPTUSER); });
}
void TfrmMain::bbtPasteClick() {
  RunIgnoringErrors([this] { WebBrowser->ExecWB(OLECMDID_PASTE, OLECMDEXECOPT_PROMPTUSER); });
}
void TfrmMain::bbtSelectAllClick() {
  RunIgnoringErrors([this] { WebBrowser->ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_PROMPTUSER); });
}

void TfrmMain::bbtFindClick() {
  ShowFindDialog();
}

void TfrmMain::ShowFindDialog() {
  TWebDocument* document = WebBrowser->Document();
  // With no document loaded there is nothing to search, so nothing happens.
  if (!document) return;
  RunIgnoringErrors([document] { document->ShowFindDialog(); });
}

// Printing is not guarded: its failures are shown.
void TfrmMain::bbtPrintPreviewClick() {
  RunReportingErrors(
      [this] { WebBrowser->ExecWB(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT); });
}
void TfrmMain::bbtPrintClick() {
  RunReportingErrors([this] { WebBrowser->ExecWB(OLECMDID_PRINT, OLECMDEXECOPT_PROMPTUSER); });
}

void TfrmMain::bbtPropertiesClick() {
  RunIgnoringErrors([this] {
    // Properties opens only when the query reports the enabled flag.
    if (WebBrowser->QueryStatusWB(OLECMDID_PROPERTIES) & OLECMDF_ENABLED)
      WebBrowser->ExecWB(OLECMDID_PROPERTIES, OLECMDEXECOPT_PROMPTUSER);
  });
}

void TfrmMain::bbtConfigClick() {
  PopupBelowButton(bbtConfig, pmConfiguration);
}

void TfrmMain::PopupBelowButton(QAbstractButton* button, QMenu* menu) {
  // The menu opens at the button's bottom-left corner, mapped to screen coordinates.
  menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TfrmMain::mnuOptionsClick() {
  // Saving and reapplying happen only when the editor returns true.
  if (EditConfiguration(FConfig)) {
    SaveConfig();
    ApplyButtonVisibility();
  }
}

void TfrmMain::InternetExploreroptions1Click() {
  ShowInternetOptions();
}
void TfrmMain::mnuInternetFeatureControlsClick() {
  ShowInternetFeatureControls();
}

void TfrmMain::mnuAproposDeClick() {
  // A server of one's own (a test, a demonstration) is named in the environment.
  const QString url = qEnvironmentVariable("VYN_UPDATE_URL");
  // When the variable is unset or empty, the built-in control-file URL is used.
  OpenAboutBox(url.isEmpty() ? QString::fromLatin1(UpdateControlFileURL) : url);
}

// Navigation feedback

QString TfrmMain::DocumentTitle() const {
  TWebDocument* document = WebBrowser->Document();
  return document ? document->Title() : QString();
}

void TfrmMain::WebBrowserBeforeNavigate2(const QString& url) {
  setWindowTitle(QStringLiteral("Loading ") + url);
}

void TfrmMain::WebBrowserProgressChange(int progress, int progressMax) {
  // The title falls back to the page title when progress is unknown: a maximum of 0 (which would
  // divide by zero), a progress of -1, or progress past the maximum.
  if (progressMax == 0 || progress == -1 || progress > progressMax) {
    setWindowTitle(DocumentTitle());
    return;
  }
  // The 64-bit product cannot overflow, even for large byte counts; 3000 of 12000 gives 300000 /
  // 12000 = 25, shown as "25%...".
  const qint64 percent = static_cast<qint64>(progress) * 100 / progressMax;
  setWindowTitle(QString::number(percent) + QStringLiteral("%..."));
}

void TfrmMain::WebBrowserNavigateComplete2(const QString& url) {
  setWindowTitle(url);
  // The status line is updated for the address just reached.
  Panel20->ShowNavigation(*WebBrowser, url);
}

void TfrmMain::WebBrowserDocumentComplete() {
  // The page title has its blanks trimmed before it is shown.
  setWindowTitle(TrimTitle(DocumentTitle()));
}

void TfrmMain::WebBrowserCommandStateChange(int command, bool enable) {
  // The back and forward buttons follow the browser's own history state.
  if (command == CSC_NAVIGATEFORWARD) bbtGoForward->setEnabled(enable);
  if (command == CSC_NAVIGATEBACK) bbtGoBack->setEnabled(enable);
  if (command == CSC_UPDATECOMMANDS) {
    TWebDocument* document = WebBrowser->Document();
    // When the document's selection is text, focus returns to the browser, so keys act on that
    // selection.
    if (document && document->SelectionType() == QLatin1String("Text")) WebBrowser->setFocus();
  }
}

}  // namespace vyn
