#include "app/about/uNews.h"

#include "app/ErrorReporting.h"
#include "app/MainForm.h"
#include "app/Startup.h"
#include "app/about/AboutGlyphs.h"
#include "app/about/AboutPicture.h"
#include "app/about/NewsFetch.h"
#include "update/wizard/TrustRefusalTexts.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace vyn {

namespace {

// A fetch that has not ended by then shows a window that says so and offers to cancel.
constexpr int WaitingWindowDelayMs = 400;
constexpr int PollMs = 50;

QWidget* BorderPanel(QWidget* parent, const char* name, QBoxLayout*& layout) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  layout = new QHBoxLayout(panel);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  return panel;
}

// Waits for the fetch with the windows alive. False when the user cancelled it.
bool WaitForNews(TNewsFetch& fetch) {
  QProgressDialog waiting(QString::fromUtf8("Recherche des nouveautés..."),
                          QStringLiteral("Annuler"), 0, 0, DialogOwner());
  waiting.setObjectName(QStringLiteral("dlgNewsWaiting"));
  // Not the viewer's own caption: the one window must not be taken for the other.
  waiting.setWindowTitle(QString::fromUtf8("Recherche des nouveautés"));
  waiting.setWindowModality(Qt::ApplicationModal);
  waiting.setMinimumDuration(WaitingWindowDelayMs);
  waiting.setAutoClose(false);
  waiting.setAutoReset(false);
  QObject::connect(&waiting, &QProgressDialog::canceled, [&fetch] { fetch.Cancel(); });

  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (fetch.Done()) return loop.quit();
    // Again until it ends: a cancel must not fall between two of the engine's steps.
    if (fetch.Cancelled()) fetch.Cancel();
  });
  QTimer::singleShot(WaitingWindowDelayMs, &waiting, [&] {
    if (!fetch.Done() && !fetch.Cancelled()) waiting.show();
  });
  poll.start(PollMs);
  if (!fetch.Done()) loop.exec();
  waiting.hide();
  return !fetch.Cancelled();
}

// Why nothing is shown, when the user should know: the control file was refused, or the server
// did not answer. "" otherwise (no news, no file, no server): nothing is said, as ever.
QString FailureText(const TNewsOutcome& outcome) {
  if (outcome.TrustRefusal != 0)
    return QString::fromUtf8("Les nouveautés ne sont pas affichées : ") +
           TrustRefusalText(outcome.TrustRefusal);
  if (outcome.TimedOut)
    return QString::fromUtf8("Le serveur des mises à jour ne répond pas. Réessayez plus tard.");
  return QString();
}

}  // namespace

TfrmShowNews::TfrmShowNews(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmShowNews"));
  setWindowTitle(QString::fromUtf8("Nouveautés !"));
  setFont(MainFont());
  setFixedSize(474, 360);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setFixedSize(AboutPictureWidth, AboutPictureHeight);
  Image1->setPixmap(AboutPicture());
  layout->addWidget(Image1, 0, Qt::AlignTop);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  layout->addWidget(Panel1, 1);
  auto* column = new QVBoxLayout(Panel1);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  QBoxLayout* memoLayout = nullptr;
  Panel4 = BorderPanel(Panel1, "Panel4", memoLayout);
  memNews = new QPlainTextEdit(Panel4);
  memNews->setObjectName(QStringLiteral("memNews"));
  memNews->setAccessibleName(QStringLiteral("Nouvelles"));
  memNews->setReadOnly(true);
  memNews->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memNews->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memNews->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memoLayout->addWidget(memNews);
  column->addWidget(Panel4, 1);

  QBoxLayout* buttonLayout = nullptr;
  Panel2 = BorderPanel(Panel1, "Panel2", buttonLayout);
  Panel2->setFixedHeight(33);
  buttonLayout->addStretch(1);
  bbtClose = new QPushButton(CloseGlyph(), QStringLiteral("&Fermer"), Panel2);
  bbtClose->setObjectName(QStringLiteral("bbtClose"));
  bbtClose->setFixedSize(75, 25);
  bbtClose->setDefault(true);
  buttonLayout->addWidget(bbtClose);
  column->addWidget(Panel2);

  connect(bbtClose, &QPushButton::clicked, this,
          [this] { RunReportingErrors([this] { bbtCloseClick(); }); });
}

void TfrmShowNews::ShowText(const QString& text) {
  memNews->setPlainText(text);
  memNews->setPlainText(memNews->toPlainText().replace(QStringLiteral("\\n"), QStringLiteral("\n"),
                                                       Qt::CaseInsensitive));
}

void TfrmShowNews::bbtCloseClick() {
  close();
}

void ShowNews(const QString& URL) {
  ShowNews(URL, 0);
}

void ShowNews(const QString& URL, int ReceiveTimeOut) {
  // The button stays usable while the waiting window is not yet shown: one fetch at a time.
  static bool fetching = false;
  if (fetching) return;
  const QScopedValueRollback<bool> guard(fetching, true);

  TNewsFetch fetch(URL.toStdString(), ReceiveTimeOut);
  if (!WaitForNews(fetch)) return;
  const TNewsOutcome& outcome = fetch.Outcome();
  const QString text = QString::fromStdString(outcome.Text);
  if (text.isEmpty()) {
    const QString failure = FailureText(outcome);
    if (!failure.isEmpty())
      QMessageBox::information(DialogOwner(), QString::fromUtf8("Nouveautés !"), failure);
    return;
  }
  TfrmShowNews form(DialogOwner());
  form.ShowText(text);
  form.exec();
}

}  // namespace vyn
