/*
 * Builds and drives the update wizard: one fixed-size dialog whose stacked pages lead from the
 * start page through the version, news, licence and component pages to the download and finish
 * pages. Each page button runs a step that calls the engine and shows the next page; with AutoRun,
 * each step pauses briefly and presses the next button itself. Steps go through RunStep and
 * RunHandler, which report errors, drop a second step while one runs and hold back a close until
 * the outermost handler returns. SetVudIvazoz hooks the engine's progress and cancel callbacks to
 * the dialog, and the destructor unhooks them.
 */
#include "update/wizard/WuWizForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <stdexcept>

#include "platform/Folders.h"
#include "platform/Process.h"
#include "update/VudIvazoz.h"
#include "update/rtf/RichText.h"
#include "update/actions/StringList.h"
#include "update/control/DateTime.h"
#include "update/log/LogFile.h"
#include "update/ui/QtText.h"
#include "update/ui/RtfReader.h"
#include "update/wizard/FolderRightsTexts.h"
#include "update/wizard/RestartQuestion.h"
#include "update/wizard/StagingWait.h"
#include "update/wizard/TrustRefusalTexts.h"
#include "update/wizard/WizardBillboard.h"
#include "update/wizard/WizardShape.h"
#include "update/wizard/WizardText.h"
#include "updater/StagingLock.h"
#include "updater/StartRecovery.h"

namespace vyn {

namespace {

// The version texts break lines with a carriage return, as the control file's texts do.
constexpr QChar VersionTextBreak = u'\r';
// Length of the pause before each automatic step; events keep being handled during it.
constexpr int KAutoRunPauseMs = 350;

// Thrown by an automatic step's pause when the dialog was closed meanwhile.
struct TClosedMeanwhile {};

// Creates a child control with an object name and a fixed geometry; the parent owns it.
template <typename T>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new T(parent);
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

// An auto-sized label: it takes the size of its text.
QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
  // Every page's button starts at the same place, 91 wide with its right edge at 315;
  // FitButtonWidth widens it to the left.
  auto* button = Make<QPushButton>(parent, name, 224, 224, 91, 25);
  button->setText(text);
  return button;
}

// The custom context-menu policy lets ConnectHandlers pop up the page's own menu instead of the
// standard one.
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name) {
  auto* memo = Make<QPlainTextEdit>(parent, name, 0, 24, 313, 193);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setContextMenuPolicy(Qt::CustomContextMenu);
  return memo;
}

QTextEdit* MakeRichEdit(QWidget* parent, const char* name, bool readOnly) {
  // Hidden at first: it replaces the memo only when the text is rich text.
  auto* edit = Make<QTextEdit>(parent, name, 0, 24, 313, 194);
  edit->setReadOnly(readOnly);
  edit->setAcceptRichText(false);
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  edit->hide();
  return edit;
}

// A progress bar holds ints: large files are shown in proportion.
void SetProgress(QProgressBar* bar, int64_t position, int64_t maximum) {
  // Negative values are clamped to zero and the position to the maximum. The shift halves both
  // until the maximum fits an int: 6,000,000,000 needs a shift of 2, giving 1,500,000,000, and a
  // position of 3,000,000,000 becomes 750,000,000, still half.
  maximum = std::max<int64_t>(maximum, 0);
  position = std::clamp<int64_t>(position, 0, maximum);
  int shift = 0;
  while ((maximum >> shift) > INT_MAX) ++shift;
  // A maximum of zero still gives a range of 0 to 1, so the bar shows as empty rather than busy.
  bar->setRange(0, std::max(static_cast<int>(maximum >> shift), 1));
  bar->setValue(static_cast<int>(position >> shift));
}

QString FileNamePart(const std::string& path) {
  // Both slash kinds count: "a/b\c.bin" gives "c.bin", and a path with neither is returned whole.
  const size_t slash = path.find_last_of("/\\");
  return Q(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool HasTimeOfDay(TDateTime dt) {
  const TDateParts parts = DecodeDateTime(dt);
  // A time of exactly midnight counts as date-only, so no time is shown for it.
  return parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0;
}

}  // namespace

TWUWIZ::TWUWIZ(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("WUWIZ"));
  // 474 by 284 holds the 471 by 281 outline at (2, 1); TVudIvazozWizard lifts the fixed size for
  // sizeable styles.
  setFixedSize(474, 284);
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(12);
  setFont(font);
  // Controls must exist before handlers are connected to them; FormCreate then shows the first
  // page and resets the engine link.
  CreateControls();
  ConnectHandlers();
  FormCreate();
}

TWUWIZ::~TWUWIZ() {
  // Restores the cursor if the dialog goes while it is still busy.
  SetBusyCursor(false);
  // The engine's callbacks capture this dialog, so they are cleared before it goes.
  if (FVudIvazoz) {
    FVudIvazoz->OnFileProgress = nullptr;
    FVudIvazoz->OnProgressCancel = nullptr;
  }
}

void TWUWIZ::CreateControls() {
  Shape1 = Make<TWizardShape>(this, "Shape1", 2, 1, 471, 281);

  Billboard = Make<QLabel>(this, "Billboard", 9, 27, 116, 201);
  // The default picture is drawn at exactly the label's size, so stretching changes nothing until
  // another picture is set.
  Billboard->setPixmap(DrawWizardBillboard(QSize(116, 201)));
  Billboard->setScaledContents(true);
  Billboard->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  PageControl1 = Make<QStackedWidget>(this, "PageControl1", 136, 8, 329, 265);
  auto page = [this](const char* name) {
    auto* sheet = new QWidget;
    sheet->setObjectName(QString::fromLatin1(name));
    PageControl1->addWidget(sheet);
    return sheet;
  };
  // The stack order is not the page order: ShowPage picks pages by widget, never by index.
  TabSheet1 = page("TabSheet1");
  TabSheet2 = page("TabSheet2");
  TabSheet3 = page("TabSheet3");
  TabSheet6 = page("TabSheet6");
  TabSheet4 = page("TabSheet4");
  TabSheet5 = page("TabSheet5");
  TabSheet7 = page("TabSheet7");

  WelcomeLabel = Make<QLabel>(TabSheet1, "WelcomeLabel", 0, 24, 263, 28);
  WelcomeLabel->setTextFormat(Qt::PlainText);
  WelcomeLabel->setWordWrap(true);
  WelcomeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  WelcomeLabel->setText(
      QStringLiteral("Press start to start checking for available application updates ..."));
  StartButton = MakeButton(TabSheet1, "StartButton", QStringLiteral("Start"));
  StartButton->setDefault(true);

  VersionInfoLabel = Make<QLabel>(TabSheet2, "VersionInfoLabel", 0, 16, 305, 85);
  VersionInfoLabel->setTextFormat(Qt::PlainText);
  VersionInfoLabel->setWordWrap(true);
  VersionInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ControlButton = MakeButton(TabSheet2, "ControlButton", QStringLiteral("Get update"));
  // Stays disabled until the Start step has a result to offer.
  ControlButton->setEnabled(false);

  Label1 = MakeLabel(TabSheet3, "Label1", 0, 8, QStringLiteral("What's new :"));
  WhatsNewMemo = MakeMemo(TabSheet3, "WhatsNewMemo");
  WhatsNewRichEdit = MakeRichEdit(TabSheet3, "WhatsNewRichEdit", false);
  NewButton = MakeButton(TabSheet3, "NewButton", QStringLiteral("Next"));

  Label4 = MakeLabel(TabSheet6, "Label4", 0, 8, QStringLiteral("Downloading files :"));
  Label5 = MakeLabel(TabSheet6, "Label5", 0, 56, QStringLiteral("Current file progress :"));
  FileLabel = MakeLabel(TabSheet6, "FileLabel", 152, 56, QString());
  FileProgress = Make<QProgressBar>(TabSheet6, "FileProgress", 0, 80, 313, 17);
  FileProgress->setTextVisible(false);
  FileProgress->setValue(0);
  Label6 = MakeLabel(TabSheet6, "Label6", 0, 136, QStringLiteral("Total progress :"));
  TotalProgress = Make<QProgressBar>(TabSheet6, "TotalProgress", 0, 160, 313, 17);
  TotalProgress->setTextVisible(false);
  TotalProgress->setValue(0);
  CancelButton = MakeButton(TabSheet6, "CancelButton", QStringLiteral("Cancel"));

  Label2 = MakeLabel(TabSheet4, "Label2", 0, 8, QStringLiteral("License agreement :"));
  EULAMemo = MakeMemo(TabSheet4, "EULAMemo");
  EULARichEdit = MakeRichEdit(TabSheet4, "EULARichEdit", true);
  RAccept = Make<QRadioButton>(TabSheet4, "RAccept", 1, 220, 224, 17);
  RAccept->setText(QStringLiteral("I Accept"));
  RNoAccept = Make<QRadioButton>(TabSheet4, "RNoAccept", 1, 238, 224, 17);
  RNoAccept->setText(QStringLiteral("I do not accept"));
  EULAButton = MakeButton(TabSheet4, "EULAButton", QStringLiteral("Next"));
  // Enabled once a licence choice is made, or by the automatic run.
  EULAButton->setEnabled(false);

  Label3 =
      MakeLabel(TabSheet5, "Label3", 0, 8, QStringLiteral("Available application components :"));
  CheckListBox1 = Make<QListWidget>(TabSheet5, "CheckListBox1", 0, 24, 313, 193);
  CheckListBox1->setUniformItemSizes(true);
  FilesButton = MakeButton(TabSheet5, "FilesButton", QStringLiteral("Next"));

  Label7 = MakeLabel(TabSheet7, "Label7", 0, 8, QStringLiteral("Update completed ..."));
  Label8 = Make<QLabel>(TabSheet7, "Label8", 0, 96, 313, 28);
  Label8->setTextFormat(Qt::PlainText);
  Label8->setWordWrap(true);
  Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label8->setText(QStringLiteral("Press restart to start the updated application."));
  RestartButton = MakeButton(TabSheet7, "RestartButton", QStringLiteral("Restart"));

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  ViewinNotepad1 = PopupMenu1->addAction(QStringLiteral("View in Notepad"));
  ViewinNotepad1->setObjectName(QStringLiteral("ViewinNotepad1"));
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  ViewinNotepad2 = PopupMenu2->addAction(QStringLiteral("View in Notepad"));
  ViewinNotepad2->setObjectName(QStringLiteral("ViewinNotepad2"));
}

void TWUWIZ::ConnectHandlers() {
  // step handlers go through RunStep and are ignored while another step runs; plain ones go only
  // through RunHandler, so Cancel, the licence choice and the menus still work during a step.
  auto step = [this](void (TWUWIZ::*handler)()) {
    return [this, handler] { RunStep([this, handler] { (this->*handler)(); }); };
  };
  auto plain = [this](void (TWUWIZ::*handler)()) {
    return [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); };
  };
  connect(StartButton, &QPushButton::clicked, this, step(&TWUWIZ::StartButtonClick));
  connect(ControlButton, &QPushButton::clicked, this, step(&TWUWIZ::ControlButtonClick));
  connect(NewButton, &QPushButton::clicked, this, step(&TWUWIZ::NewButtonClick));
  connect(EULAButton, &QPushButton::clicked, this, step(&TWUWIZ::EULAButtonClick));
  connect(FilesButton, &QPushButton::clicked, this, step(&TWUWIZ::FilesButtonClick));
  connect(RestartButton, &QPushButton::clicked, this, step(&TWUWIZ::RestartButtonClick));
  connect(CancelButton, &QPushButton::clicked, this, plain(&TWUWIZ::CancelButtonClick));
  connect(RAccept, &QRadioButton::clicked, this, plain(&TWUWIZ::RAcceptClick));
  // Both radio buttons share one handler, which checks which of them is set.
  connect(RNoAccept, &QRadioButton::clicked, this, plain(&TWUWIZ::RAcceptClick));
  connect(ViewinNotepad1, &QAction::triggered, this, plain(&TWUWIZ::ViewinNotepad1Click));
  connect(ViewinNotepad2, &QAction::triggered, this, plain(&TWUWIZ::ViewinNotepad2Click));
  // The menu opens at the click point, mapped from the memo's viewport to the screen.
  connect(WhatsNewMemo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenu1->popup(WhatsNewMemo->viewport()->mapToGlobal(at));
  });
  connect(EULAMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->popup(EULAMemo->viewport()->mapToGlobal(at)); });
}

// ---- Properties ----

void TWUWIZ::SetVudIvazoz(TVudIvazoz* engine) {
  FVudIvazoz = engine;
  // With a null engine no callbacks are set; Cancelled is reset either way.
  if (engine) {
    engine->OnFileProgress = [this](TVudIvazoz& Sender, const std::string& FileName, int64_t Pos,
                                    int64_t Size) {
      VudIvazozFileProgress(Sender, FileName, Pos, Size);
    };
    engine->OnProgressCancel = [this](TVudIvazoz& Sender, bool& Cancel) {
      VudIvazozCancel(Sender, Cancel);
    };
  }
  Cancelled = false;
}

void TWUWIZ::SetBillboardPicture(const QPixmap& picture) {
  Billboard->setPixmap(picture);
}

void TWUWIZ::SetBillboardStretch(bool stretch) {
  Billboard->setScaledContents(stretch);
}

void TWUWIZ::SetBillboardCenter(bool center) {
  Billboard->setAlignment(center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

TVudIvazoz& TWUWIZ::Engine() const {
  // Inside a handler, this throw is caught by RunHandler and reported like any other error.
  if (!FVudIvazoz) throw std::runtime_error("No VudIvazoz component assigned");
  return *FVudIvazoz;
}

// ---- Running handlers and closing ----

void TWUWIZ::RunHandler(const std::function<void()>& handler) {
  // Handlers nest because the engine pumps events during transfers; the depth lets a close
  // requested inside them wait until the outermost one returns.
  ++FHandlerDepth;
  try {
    handler();
  } catch (const TClosedMeanwhile&) {
    // A close during an automatic pause is expected and not reported.
    SetBusyCursor(false);
  } catch (const std::exception& error) {
    SetBusyCursor(false);
    // Other exceptions end only the step: the dialog stays open and reports the message.
    ReportError(error.what());
  }
  --FHandlerDepth;
  if (FHandlerDepth == 0 && FCloseRequested) CloseNow();
}

// The engine's transfers pump events: a second step started meanwhile would drive the engine
// from inside the first one.
void TWUWIZ::RunStep(const std::function<void()>& handler) {
  // A second click during a step is dropped, not queued.
  if (FStepRunning) return;
  FStepRunning = true;
  RunHandler(handler);
  FStepRunning = false;
}

void TWUWIZ::ReportError(const std::string& message) {
  // An owner's error handler replaces the message box entirely.
  if (OnHandlerError) {
    OnHandlerError(message);
    return;
  }
  QMessageBox box(QMessageBox::Critical, windowTitle(), Q(message), QMessageBox::Ok, this);
  box.exec();
}

void TWUWIZ::Close() {
  // Inside a handler the close is only noted; RunHandler carries it out once the depth is back to
  // zero.
  if (FHandlerDepth > 0) {
    FCloseRequested = true;
    return;
  }
  CloseNow();
}

void TWUWIZ::CancelByClose() {
  // Marks the cancel as caused by the close, so CloseNow says so and DownloadFiles shows no
  // failure box.
  FCancelledByClose = true;
  Cancelled = true;
  if (FVudIvazoz) FVudIvazoz->Cancel();
  // Also stops a running wait for the staging folder.
  if (FStagingWait) FStagingWait->Cancel();
}

void TWUWIZ::CloseNow() {
  // Guards against re-entry: FormCloseQuery calls UpdateDone, which calls Close and so CloseNow
  // again; the flag makes that inner call return at once.
  if (FClosing) return;
  FClosing = true;
  if (FCancelledByClose) {
    QMessageBox box(QMessageBox::Information, windowTitle(), StrUpdateCancelled, QMessageBox::Ok,
                    this);
    box.exec();
  }
  // The close always happens: a failure to stop the connection is only reported.
  try {
    FormCloseQuery();
  } catch (const std::exception& error) {
    ReportError(error.what());
  }
  // A release whose restart never came is put back now, not when the engine goes.
  if (FVudIvazoz) FVudIvazoz->EndOpenRelease();
  // exec returns Rejected whichever way the dialog ended.
  done(QDialog::Rejected);
}

void TWUWIZ::reject() {
  // The first close during a step cancels it; a second one, with the close already pending, only
  // closes.
  if (FStepRunning && !FCloseRequested) CancelByClose();
  Close();
}

void TWUWIZ::closeEvent(QCloseEvent* e) {
  // The window system's close is ignored and rerouted, so the dialog goes only through CloseNow.
  e->ignore();
  reject();
}

bool TWUWIZ::event(QEvent* e) {
  // Activation runs FormActivate as a step, so it is skipped while another step runs.
  if (e->type() == QEvent::WindowActivate) RunStep([this] { FormActivate(); });
  return QDialog::event(e);
}

// ---- Common routines ----

void TWUWIZ::FitButtonWidth(QPushButton* Button) {
  // The right edge stays put and the button never shrinks: a 91-wide button at 224 whose text
  // needs 100 pixels becomes 116 wide at 199.
  const int text = QFontMetrics(Button->font()).horizontalAdvance(Button->text());
  const QRect old = Button->geometry();
  const int width = std::max(old.width(), text + 16);
  Button->setGeometry(old.left() + old.width() - width, old.top(), width, old.height());
}

void TWUWIZ::AutoRunPause() {
  QEventLoop loop;
  QTimer::singleShot(KAutoRunPauseMs, &loop, &QEventLoop::quit);
  // A nested loop: clicks and closes are handled during the pause, and a close lands in
  // FCloseRequested because a handler is running.
  loop.exec();
  // A close meanwhile ends the automatic steps here: the next would go on with the update.
  if (FCloseRequested) throw TClosedMeanwhile();
}

void TWUWIZ::ShowPage(QWidget* page) {
  PageControl1->setCurrentWidget(page);
}

void TWUWIZ::SetBusyCursor(bool busy) {
  // Qt stacks override cursors, so the flag keeps this to one set and one restore.
  if (busy == FBusyCursor) return;
  FBusyCursor = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// The version texts break lines with carriage returns.
void TWUWIZ::SetVersionText(const QString& text) {
  QString shown = text;
  // CR LF pairs are joined first so they give one line break, not two.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(VersionTextBreak, u'\n');
  VersionInfoLabel->setText(shown);
}

void TWUWIZ::UpdateDone() {
  // Stops the connection and asks to close; inside a handler, the close waits until the handler
  // returns.
  if (FVudIvazoz) FVudIvazoz->StopConnection();
  Close();
}

bool TWUWIZ::CheckFileCount() {
  // With no files it tells the user, closes and returns false; callers stop there.
  if (Engine().FileList().Count() > 0) return true;
  QMessageBox box(QMessageBox::NoIcon, windowTitle(), StrNoNewFiles, QMessageBox::Ok, this);
  box.exec();
  UpdateDone();
  return false;
}

void TWUWIZ::FillComponentList(TFillVariant variant) {
  const TFileList& files = Engine().FileList();
  CheckListBox1->clear();
  for (int i = 0; i < files.Count(); ++i) {
    const TFileDescription& file = files.Items(i);
    // Hidden files get no row, so row and file indexes differ; each row keeps its file index in
    // Qt::UserRole.
    if (file.Hidden) continue;
    QString text = Q(file.Description);
    // Only on the version-page path does a file without a description show as "Application".
    if (variant == fvVersionPage && text.isEmpty()) text = QStringLiteral("Application");
    auto* item = new QListWidgetItem(text, CheckListBox1);
    item->setSizeHint(QSize(0, 14));
    // Only the licence path follows Preselect; the other two tick every row.
    const bool ticked = variant != fvLicencePage || file.Preselect;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, i);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // Mandatory rows lose the checkable and enabled flags, so their tick cannot be changed.
    if (file.Mandatory) flags = Qt::ItemIsSelectable;
    item->setFlags(flags);
  }
}

// After the component list is filled: download at once when it shows nothing, else the
// components page.
void TWUWIZ::AfterComponentList() {
  // With every file hidden there is nothing to choose, so the download starts at once.
  if (CheckListBox1->count() == 0) {
    DownloadFiles();
    return;
  }
  ShowPage(TabSheet5);
  FilesButton->setEnabled(true);
  FilesButton->setFocus();
  if (AutoRun) {
    AutoRunPause();
    FilesButtonClick();
  }
}

void TWUWIZ::LoadEULA(std::string& stream, bool raiseEvent) {
  // Rich text goes into the rich edit without the EULA event; only plain text passes through
  // OnDownloadedEULA, whose handler may change the lines.
  if (IsRichText(stream)) {
    EULAMemo->hide();
    EULARichEdit->show();
    ReadRtf(stream, *EULARichEdit->document());
    return;
  }
  if (raiseEvent) {
    std::vector<std::string> text = LoadStringList(stream);
    TVudIvazoz& engine = Engine();
    if (engine.OnDownloadedEULA) {
      int res = 4;
      engine.OnDownloadedEULA(engine, text, res);
    }
    // The changed lines go back into the stream, which the memo then reads.
    stream = SaveStringList(text);
  }
  EULAMemo->setPlainText(LinesText(LoadStringList(stream)));
}

void TWUWIZ::ShowEULAPage() {
  ShowPage(TabSheet4);
  // Without AutoRun the page waits for the user's choice; with it, the button is enabled as Next
  // and clicked after a pause.
  if (!AutoRun) return;
  EULAButton->setEnabled(true);
  EULAButton->setText(StrNext);
  FitButtonWidth(EULAButton);
  AutoRunPause();
  EULAButtonClick();
}

// ---- Handlers ----

void TWUWIZ::FormCreate() {
  ShowPage(TabSheet1);
  // Starts with no engine: Execute hands one over after the dialog is set up.
  SetVudIvazoz(nullptr);
}

void TWUWIZ::FormActivate() {
  // The focus part runs at every activation; from FActivated on, the rest runs only once.
  if (PageControl1->currentWidget() == TabSheet1 && StartButton->isEnabled())
    StartButton->setFocus();
  if (FActivated) return;
  FActivated = true;
  // AutoStart shows the version page and presses Start after a pause, once, on the first
  // activation.
  if (!AutoStart) return;
  ShowPage(TabSheet2);
  AutoRunPause();
  StartButtonClick();
}

bool TWUWIZ::FormCloseQuery() {
  // Called while closing: stops the connection; the Close this triggers does nothing because
  // FClosing is set.
  UpdateDone();
  return true;
}

void TWUWIZ::StartButtonClick() {
  TVudIvazoz& engine = Engine();
  SetBusyCursor(true);
  StartButton->setEnabled(false);
  ControlButton->setEnabled(false);
  // The pop-up menu texts come from the language set, which is applied before the dialog runs.
  ViewinNotepad1->setText(StrWhatsNewPopup);
  ViewinNotepad2->setText(StrLicensePopup);
  // On a failed connection the dialog closes, though only after this handler returns, since the
  // close is deferred.
  if (engine.StartConnection() != 0) {
    SetBusyCursor(false);
    UpdateDone();
    StartButton->setEnabled(true);
    return;
  }
  SetBusyCursor(false);
  if (engine.UpdateType == ftpUpdate) engine.FTPConnect();
  // No per-file questions and no system-error boxes during the wizard's steps.
  engine.UpdateUpdate = wuuSilent;

  // A nonzero result shows the reason on the version page and offers only Exit.
  if (const int fetched = engine.GetControlFile(); fetched != 0) {
    ShowNoControlFile(fetched);
    return;
  }
  StartButton->setEnabled(true);
  ShowPage(TabSheet2);
  ControlButton->setEnabled(true);
  // ShowVersionCheck fills the page; OfferUpdate then decides between Get update and Exit.
  const int code = engine.DoVersionCheck();
  ShowVersionCheck(code);
  OfferUpdate(code);
}

void TWUWIZ::ShowNoControlFile(int fetched) {
  TVudIvazoz& engine = Engine();
  ShowPage(TabSheet2);
  // A signed control file older than this program is nothing newer; a refused one says why.
  if (fetched == wrNoNewVersion)
    SetVersionText(StrNoNewVersion);
  else if (engine.TrustRefusal() != 0)
    SetVersionText(TrustRefusalText(engine.TrustRefusal()) + VersionTextBreak + StrNoUpdate);
  else
    SetVersionText(StrCannotConnect + VersionTextBreak + StrNoUpdate);
  // Width back to 300, height kept; the label wraps inside it.
  VersionInfoLabel->resize(300, VersionInfoLabel->height());
  OfferControlButton(StrExit);
}

void TWUWIZ::ShowVersionCheck(int code) {
  TVudIvazoz& engine = Engine();
  switch (code) {
    // For a date check: "New version found :", the current-date line (left empty when it is
    // KFallbackDate), the new date with its time unless midnight, a blank line and the
    // description.
    case wrNewByDate: {
      QString current;
      if (engine.CurVersionDate() != KFallbackDate)
        current =
            StrCurVersion + QStringLiteral(" : ") + Q(FormatShortDate(engine.CurVersionDate()));
      QString newer = Q(FormatShortDate(engine.NewVersionDate()));
      if (HasTimeOfDay(engine.NewVersionDate()))
        newer += QStringLiteral(" ") + Q(FormatLongTime(engine.NewVersionDate()));
      SetVersionText(StrNewFound + QStringLiteral(" :") + VersionTextBreak + current +
                     VersionTextBreak + StrNewVersion + QStringLiteral(" : ") + newer +
                     VersionTextBreak + VersionTextBreak + Q(engine.UpdateDescription()));
      break;
    }
    case wrNoNewVersion:
      SetVersionText(StrNoNewVersion);
      break;
    case wrNewByVersion:
      SetVersionText(StrNewFound + QStringLiteral(" :") + VersionTextBreak + StrCurVersion +
                     QStringLiteral(" : ") + Q(engine.CurVersionInfo()) + VersionTextBreak +
                     StrNewVersion + QStringLiteral(" : ") + Q(engine.NewVersionInfo()) +
                     VersionTextBreak + VersionTextBreak + Q(engine.UpdateDescription()));
      break;
    // These checks have no version to show, only the generic new-version text.
    case wrUnconditional:
    case wrNewBySize:
    case wrNewByChecksum:
    case wrCustomValidated:
      SetVersionText(StrUCNewVersion);
      break;
    // Any other code leaves the text as it was.
    default:
      break;
  }
  VersionInfoLabel->resize(300, VersionInfoLabel->height());
}

void TWUWIZ::OfferUpdate(int code) {
  // The unsettled-update warning comes first; FolderAllowsUpdate is called, and its box shown,
  // only when a newer version exists.
  SayWhenAnUpdateIsUnsettled();
  // A copy this user cannot update is told so here, before anything of the release is fetched.
  OfferControlButton(code == wrNoNewVersion || !FolderAllowsUpdate() ? StrExit : StrGetUpdate);
}

void TWUWIZ::OfferControlButton(const QString& text) {
  ControlButton->setText(text);
  FitButtonWidth(ControlButton);
  ControlButton->setEnabled(true);
  ControlButton->setFocus();
  // Under AutoRun the button presses itself, so Exit closes the dialog and Get update goes on.
  if (AutoRun) {
    AutoRunPause();
    ControlButtonClick();
  }
}

void TWUWIZ::ControlButtonClick() {
  TVudIvazoz& engine = Engine();
  ControlButton->setEnabled(false);
  // The caption tells the two modes apart: Exit only closes.
  if (ControlButton->text() == StrExit) {
    UpdateDone();
    return;
  }
  // A nonzero result from the actions ends the update.
  if (engine.HandleActions() != 0) {
    UpdateDone();
    return;
  }

  std::optional<std::string> whatsNew = engine.GetWhatsNewStream();
  if (whatsNew && !whatsNew->empty()) {
    // A handler that sets anything but taAccepted skips the news page and goes on to the licence
    // or the components; rich text never reaches the handler.
    int res = taAccepted;
    const bool rich = IsRichText(*whatsNew);
    if (!rich) {
      std::vector<std::string> text = LoadStringList(*whatsNew);
      if (engine.OnDownloadedWhatsNew) engine.OnDownloadedWhatsNew(engine, text, res);
      *whatsNew = SaveStringList(text);
    }
    if (res == taAccepted) {
      // Rich text shows in the rich edit and plain text in the memo, never both.
      WhatsNewRichEdit->setVisible(rich);
      WhatsNewMemo->setVisible(!rich);
      if (rich)
        ReadRtf(*whatsNew, *WhatsNewRichEdit->document());
      else
        WhatsNewMemo->setPlainText(LinesText(LoadStringList(*whatsNew)));
      ShowPage(TabSheet3);
      NewButton->setEnabled(true);
      NewButton->setFocus();
      if (AutoRun) {
        AutoRunPause();
        NewButtonClick();
      }
      return;
    }
  }

  std::optional<std::string> eula = engine.GetEULAStream();
  if (eula && !eula->empty()) {
    // true: on this path, plain licence text passes through OnDownloadedEULA.
    LoadEULA(*eula, true);
    ShowEULAPage();
    return;
  }

  engine.GetFileDetails();
  engine.ProcessFileDetails();
  // fvVersionPage: files without a name show as "Application", and every row is ticked.
  FillComponentList(fvVersionPage);
  if (!CheckFileCount()) {
    // The dialog is already closing; the finish page only shows the way out meanwhile.
    ShowPage(TabSheet7);
    RestartButton->setText(StrExit);
    FitButtonWidth(RestartButton);
    Label8->clear();
    RestartButton->setFocus();
    return;
  }
  AfterComponentList();
}

void TWUWIZ::NewButtonClick() {
  TVudIvazoz& engine = Engine();
  std::optional<std::string> eula = engine.GetEULAStream();
  if (eula && !eula->empty()) {
    // false: coming from the news page, OnDownloadedEULA is not raised.
    LoadEULA(*eula, false);
    ShowEULAPage();
    return;
  }
  engine.GetFileDetails();
  engine.ProcessFileDetails();
  FillComponentList(fvWhatsNewPage);
  if (!CheckFileCount()) return;
  AfterComponentList();
}

void TWUWIZ::RAcceptClick() {
  // Accept offers Next and refuse offers Exit; with neither checked, the button keeps its state
  // but is still refitted.
  if (RAccept->isChecked()) {
    EULAButton->setEnabled(true);
    EULAButton->setText(StrNext);
  } else if (RNoAccept->isChecked()) {
    EULAButton->setEnabled(true);
    EULAButton->setText(StrExit);
  }
  FitButtonWidth(EULAButton);
}

void TWUWIZ::EULAButtonClick() {
  TVudIvazoz& engine = Engine();
  // Accept goes on to the components with their preselection; refuse closes; with neither checked,
  // nothing happens.
  if (RAccept->isChecked()) {
    // No file-count check here: an empty list goes straight to the download page.
    engine.GetFileDetails();
    engine.ProcessFileDetails();
    FillComponentList(fvLicencePage);
    AfterComponentList();
  } else if (RNoAccept->isChecked()) {
    UpdateDone();
  }
}

void TWUWIZ::FilesButtonClick() {
  TFileList& files = Engine().FileList();
  // Every file is selected first, so hidden ones, which have no row, stay in; then each unticked
  // row deselects its file.
  for (int i = 0; i < files.Count(); ++i) files.Items(i).Selected = true;
  for (int k = 0; k < CheckListBox1->count(); ++k) {
    const QListWidgetItem* item = CheckListBox1->item(k);
    const int index = item->data(Qt::UserRole).toInt();
    if (item->checkState() != Qt::Checked && index >= 0 && index < files.Count())
      files.Items(index).Selected = false;
  }
  // Deleting from the end keeps the indexes of the files not yet visited valid.
  for (int i = files.Count() - 1; i >= 0; --i)
    if (!files.Items(i).Selected) files.Delete(i);
  if (CheckFileCount()) DownloadFiles();
}

bool TWUWIZ::FolderAllowsUpdate() {
  TVudIvazoz& engine = Engine();
  // A writable program folder lets the update go on; otherwise the note with the folder and the
  // engine's URL is shown and false is returned.
  if (engine.AppFolderRights().Writable) return true;
  QMessageBox box(QMessageBox::Information, windowTitle(),
                  ReadOnlyFolderNote(Q(CurrentDir()), Q(engine.URL)), QMessageBox::Ok, this);
  box.exec();
  return false;
}

void TWUWIZ::SayWhenAnUpdateIsUnsettled() {
  // Warns only when HasUnsettledApply finds an unsettled apply for the staging and program
  // folders.
  if (!HasUnsettledApply(Engine().WinTempDir(), CurrentDir())) return;
  QMessageBox box(QMessageBox::Warning, windowTitle(), UnsettledUpdateNote(Q(LogFilePath())),
                  QMessageBox::Ok, this);
  box.exec();
}

void TWUWIZ::DownloadFiles() {
  TVudIvazoz& engine = Engine();
  FileLabel->clear();
  FileLabel->adjustSize();
  FileProgress->setValue(0);
  TotalProgress->setValue(0);
  ShowPage(TabSheet6);
  CancelButton->setEnabled(true);
  CancelButton->setFocus();
  // Under AutoRun, nothing can be cancelled from the button.
  if (AutoRun) CancelButton->setEnabled(false);

  SetBusyCursor(true);
  // A cancelled staging wait takes the same -1 path as a -1 from GetFileUpdates.
  const int result = WaitForStaging() ? engine.GetFileUpdates() : -1;
  if (result == -1) {
    SetBusyCursor(false);
    engine.Cancel();
    // Closing the dialog cancelled the download: that is what the dialog says as it closes.
    if (!FCancelledByClose) {
      // A trust refusal is appended to the failure text after a blank line.
      const QString reason = engine.TrustRefusal() != 0
                                 ? QStringLiteral("\n\n") + TrustRefusalText(engine.TrustRefusal())
                                 : QString();
      QMessageBox box(QMessageBox::NoIcon, windowTitle(), StrFailedDownload + reason,
                      QMessageBox::Ok, this);
      box.exec();
    }
  }
  // The actions still run after a failure; only then does the cancel state decide whether to
  // close.
  engine.UpdateActions();
  SetBusyCursor(false);
  if (engine.Cancelled()) {
    UpdateDone();
    return;
  }

  engine.StopConnection();
  if (engine.OnSuccess) engine.OnSuccess(engine);
  // Restart needed and not silent: the finish page with Restart; silent: no page at all; no
  // restart: the finish page with Exit and no restart note.
  if (engine.AppNeedsRestart()) {
    if (!engine.AppSilentRestart()) {
      ShowPage(TabSheet7);
      RestartButton->setEnabled(true);
      RestartButton->setFocus();
    }
  } else {
    ShowPage(TabSheet7);
    RestartButton->setText(StrExit);
    FitButtonWidth(RestartButton);
    Label8->clear();
    RestartButton->setEnabled(true);
    RestartButton->setFocus();
  }
  // A silent restart happens at once, without the finish page.
  if (AutoRun || (engine.AppSilentRestart() && engine.AppNeedsRestart())) {
    // A silent restart gets no pause; an automatic one pauses first.
    if (!engine.AppSilentRestart()) AutoRunPause();
    RestartButtonClick();
  }
}

bool TWUWIZ::WaitForStaging() {
  TVudIvazoz& engine = Engine();
  // The heading is saved so the waiting text can be taken off it again.
  const QString caption = Label4->text();
  TStagingWait wait(engine.WinTempDir());
  // Cancel and CancelByClose reach the wait through this pointer, which is cleared before the wait
  // goes out of scope.
  FStagingWait = &wait;
  // onWait is called only when the lock is busy: the cursor goes back to normal and the heading
  // says the dialog is waiting.
  std::unique_ptr<TStagingLock> lock = wait.Take([this] {
    SetBusyCursor(false);
    Label4->setText(StrWaitingForUpdate);
    Label4->adjustSize();
  });
  FStagingWait = nullptr;
  Label4->setText(caption);
  Label4->adjustSize();
  SetBusyCursor(true);
  // Only a cancel stops here; a null lock from a folder that is no private one still goes on,
  // without a lock.
  if (wait.Cancelled()) {
    engine.LogStatus(msgCancelled, engine.WinTempDir(), 0, 0);
    return false;
  }
  // The engine takes the lock over.
  engine.GiveStagingLock(std::move(lock));
  return true;
}

void TWUWIZ::RestartButtonClick() {
  TVudIvazoz& engine = Engine();
  // Without a pending restart, the button reads Exit and only closes.
  if (!engine.AppNeedsRestart()) {
    Close();
    return;
  }
  // The question's handler lives only for the length of DoRestart; an OnAppRestart the owner set
  // keeps deciding.
  const TRestartQuestion question(engine, this, StrYes, StrNo);
  engine.DoRestart();
}

void TWUWIZ::CancelButtonClick() {
  // The engine reads Cancelled through VudIvazozCancel whenever it asks through OnProgressCancel.
  Cancelled = true;
  if (FStagingWait) FStagingWait->Cancel();
}

void TWUWIZ::VudIvazozCancel(TVudIvazoz&, bool& Cancel) {
  Cancel = Cancelled;
}

void TWUWIZ::VudIvazozFileProgress(TVudIvazoz& Sender, const std::string& filename, int64_t pos,
                                   int64_t size) {
  FileLabel->setText(FileNamePart(filename));
  FileLabel->adjustSize();
  SetProgress(FileProgress, pos, size);
  const TFileList& files = Sender.FileList();
  // Total progress is the current file's position plus the completed files' sizes, measured
  // against the total size of the list.
  SetProgress(TotalProgress, pos + files.CompletedSize(), files.TotalSize());
  // Events are handled here so that the Cancel button and a close are seen during a transfer.
  QCoreApplication::processEvents();
}

void TWUWIZ::ViewinNotepad1Click() {
  SaveAndOpen(WhatsNewMemo->toPlainText(), "whatsnew.txt");
}

void TWUWIZ::ViewinNotepad2Click() {
  SaveAndOpen(EULAMemo->toPlainText(), "eula.txt");
}

void TWUWIZ::SaveAndOpen(const QString& text, const char* fileName) {
  // The file name is appended directly to the staging folder path; SaveLines refuses a link or a
  // non-plain file there.
  const std::string path = Engine().WinTempDir() + fileName;
  SaveLines(path, text);
  OpenWithDesktop(path);
}

}  // namespace vyn
