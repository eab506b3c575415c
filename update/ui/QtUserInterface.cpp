/*
 * Implements the engine's user interface with Qt. Each window call goes through RunOnUiThread,
 * which runs the call directly on this object's thread or hands it to that thread and blocks until
 * it is done. Because of that wait, results written through reference captures are ready on
 * return. The progress and status windows are made on first show or update and kept in unique_ptr
 * members, while message boxes and dialogs live for a single exec. PostToUiThread and
 * TerminateApplication queue their work without waiting.
 */
#include "update/ui/QtUserInterface.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QThread>
#include <QVBoxLayout>
#include <QWebEngineView>

#include "update/ui/EULADialog.h"
#include "update/ui/QtText.h"
#include "update/ui/LoginForm.h"
#include "update/ui/ProgressForm.h"
#include "update/ui/StatusWindow.h"
#include "update/ui/WhatsNewDialog.h"

namespace vyn {

namespace {
// Maps each button set to Qt's standard buttons; an unlisted value falls back to OK alone.
QMessageBox::StandardButtons ToButtons(TMessageButtons buttons) {
  switch (buttons) {
    case TMessageButtons::mbOK:
      return QMessageBox::Ok;
    case TMessageButtons::mbOKCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case TMessageButtons::mbYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case TMessageButtons::mbYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// An unlisted kind shows no icon.
QMessageBox::Icon ToIcon(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::mkInformation:
      return QMessageBox::Information;
    case TMessageKind::mkWarning:
      return QMessageBox::Warning;
    case TMessageKind::mkError:
      return QMessageBox::Critical;
    case TMessageKind::mkQuestion:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// Any value that is not one of the four standard buttons becomes mrNone.
TMessageResult ToResult(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return TMessageResult::mrOK;
    case QMessageBox::Cancel:
      return TMessageResult::mrCancel;
    case QMessageBox::Yes:
      return TMessageResult::mrYes;
    case QMessageBox::No:
      return TMessageResult::mrNo;
    default:
      return TMessageResult::mrNone;
  }
}

// The control file's line breaks are carriage returns; a label breaks lines at line feeds.
std::string LineFeeds(std::string text) {
  size_t at = 0;
  // A CR LF pair loses its CR and a lone CR becomes LF, so "a\r\nb\rc" gives "a\nb\nc".
  while ((at = text.find('\r', at)) != std::string::npos) {
    if (at + 1 < text.size() && text[at + 1] == '\n')
      text.erase(at, 1);
    else
      text[at++] = '\n';
  }
  return text;
}
}  // namespace

TQtUserInterface::TQtUserInterface(QWidget* owner) : FOwner(owner) {}

TQtUserInterface::~TQtUserInterface() = default;

void TQtUserInterface::RunOnUiThread(const std::function<void()>& work) {
  // thread() is the thread this object was made on, which the header requires to be the
  // user-interface thread. Running directly there avoids a blocking queued call to its own thread,
  // which would never return.
  if (QThread::currentThread() == thread()) {
    work();
    return;
  }
  // The caller waits for the call to finish, so capturing work by reference stays valid
  // throughout.
  QMetaObject::invokeMethod(
      this, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

void TQtUserInterface::PostToUiThread(std::function<void()> work) {
  // Without an application there is no event loop that would ever run it.
  if (!QCoreApplication::instance()) {
    work();
    return;
  }
  // Here the caller does not wait, so work is moved into the queued call, which owns it.
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void TQtUserInterface::TerminateApplication() {
  // Queued, so the loops end after the event being handled, from any thread. exit() rather
  // than quit(): quit() first asks every window to close, and a modal dialog still open (the
  // about box under the wizard) would cancel it, leaving the updater waiting.
  if (QCoreApplication* application = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

TMessageResult TQtUserInterface::MessageBox(const std::string& text, const std::string& caption,
                                            TMessageKind kind, TMessageButtons buttons) {
  TMessageResult result = TMessageResult::mrNone;
  RunOnUiThread([&] {
    QMessageBox box(ToIcon(kind), Q(caption), Q(LineFeeds(text)), ToButtons(buttons), FOwner);
    // exec returns the standard button that was clicked, and ToResult turns it back into the
    // engine's result.
    result = ToResult(box.exec());
  });
  return result;
}

bool TQtUserInterface::ShowWhatsNewDialog(const std::string& caption, const std::string& text,
                                          bool richText, const std::string& okCaption,
                                          const std::string& cancelCaption) {
  bool accepted = false;
  RunOnUiThread([&] {
    TWhatsNewDialog dialog(Q(caption), text, richText, Q(okCaption), Q(cancelCaption), FOwner);
    accepted = dialog.exec() == QDialog::Accepted;
  });
  return accepted;
}

bool TQtUserInterface::ShowEULADialog(const std::string& caption, const std::string& text,
                                      bool richText, const std::string& okCaption,
                                      const std::string& acceptCaption,
                                      const std::string& refuseCaption) {
  bool accepted = false;
  RunOnUiThread([&] {
    TEULADialog dialog(Q(caption), text, richText, Q(okCaption), Q(acceptCaption), Q(refuseCaption),
                       FOwner);
    // exec's result is not used; acceptance is read from the radio choices afterwards.
    dialog.exec();
    accepted = dialog.Accepted();
  });
  return accepted;
}

bool TQtUserInterface::ShowLoginDialog(const std::string& caption, std::string& userName,
                                       std::string& password) {
  bool ok = false;
  // The qualified name calls the free login dialog function, not this member, which would recurse.
  RunOnUiThread([&] { ok = vyn::ShowLoginDialog(caption, userName, password); });
  return ok;
}

TProgressForm* TQtUserInterface::ProgressForm() const {
  return FProgressForm.get();
}

TProgressForm& TQtUserInterface::EnsureProgressForm() {
  // The form is made on first use with the owner as parent and kept until this object is
  // destroyed.
  if (!FProgressForm) FProgressForm = std::make_unique<TProgressForm>(FOwner);
  return *FProgressForm;
}

void TQtUserInterface::ProgressShow() {
  RunOnUiThread([this] { EnsureProgressForm().show(); });
}

void TQtUserInterface::ProgressUpdate(const std::string& fileLabel, long long pos, long long size) {
  // pos and size are captured by reference, which stays valid because the caller waits.
  RunOnUiThread([&] { EnsureProgressForm().SetProgress(Q(fileLabel), pos, size); });
}

void TQtUserInterface::ProgressHide() {
  RunOnUiThread([this] {
    // Hiding before any show does nothing; no form is made just to hide it.
    if (FProgressForm) FProgressForm->hide();
  });
}

void TQtUserInterface::ShowHTMLDialog(const std::string& address) {
  RunOnUiThread([&] {
    QDialog dialog(FOwner);
    dialog.resize(640, 480);
    // The layout and the view are parented to the dialog, so they are destroyed with it when the
    // lambda ends.
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(&dialog);
    // The window title follows the title of the loaded page.
    QObject::connect(view, &QWebEngineView::titleChanged, &dialog, &QDialog::setWindowTitle);
    // fromUserInput also accepts an address without a scheme or a local file path.
    view->load(QUrl::fromUserInput(Q(address)));
    layout->addWidget(view);
    dialog.exec();
  });
}

TStatusWindow* TQtUserInterface::StatusWindow() const {
  return FStatusWindow.get();
}

void TQtUserInterface::StatusWindowShow(const std::string& caption, const std::string& message) {
  RunOnUiThread([&] {
    // The window is made on first show; later calls only change its texts.
    if (!FStatusWindow) FStatusWindow = std::make_unique<TStatusWindow>(FOwner);
    FStatusWindow->SetTexts(Q(caption), Q(message));
    FStatusWindow->show();
  });
}

void TQtUserInterface::StatusWindowHide() {
  RunOnUiThread([this] {
    if (FStatusWindow) FStatusWindow->hide();
  });
}

void TQtUserInterface::ProcessPendingEvents() {
  // A worker has nothing to pump: the user-interface thread runs its own event loop.
  if (QThread::currentThread() == thread()) QCoreApplication::processEvents();
}

}  // namespace vyn
