/*
 * Builds the downloads window as one top-level widget and gives each download a framed row. Each
 * row's widgets are wired straight to its download's signals and slots, and the row keeps no state
 * of its own. Rows are inserted at index 0 above a trailing stretch, so the newest sits on top and
 * the rows stay packed at the top. Instance holds the window in a QPointer: if the window is
 * destroyed, the next call makes a new one.
 */
#include "app/browser/DownloadsWindow.h"

#include "app/Accessibility.h"
#include "app/browser/Download.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vyn {

namespace {

QString SizeText(qint64 bytes) {
  return QLocale(QLocale::French).formattedDataSize(bytes);
}

// The lambdas capture raw pointers to the row's children. Each one is connected with the row as
// its context, so it is disconnected when the row is destroyed.
QWidget* NewRow(TDownload* download, QWidget* parent) {
  auto* row = new QFrame(parent);
  row->setObjectName(QStringLiteral("pnlDownload"));
  row->setFrameShape(QFrame::StyledPanel);
  auto* name = new QLabel(download->FileName(), row);
  name->setObjectName(QStringLiteral("lblName"));
  name->setTextFormat(Qt::PlainText);
  auto* progress = new QProgressBar(row);
  progress->setObjectName(QStringLiteral("pgbProgress"));
  // A range of 0 to 0 shows a busy bar until a total size is known.
  progress->setRange(0, 0);
  auto* status = new QLabel(QStringLiteral("Démarrage…"), row);
  status->setObjectName(QStringLiteral("lblStatus"));
  status->setWordWrap(true);
  status->setTextFormat(Qt::PlainText);
  SetAccessibleText(
      progress, QStringLiteral("Progression"),
      QStringLiteral("Progression du téléchargement de « %1 »").arg(download->FileName()));
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), row);
  cancel->setObjectName(QStringLiteral("bbtCancel"));
  cancel->setAccessibleDescription(
      QStringLiteral("Annule le téléchargement de « %1 »").arg(download->FileName()));
  auto* resume = new QPushButton(QStringLiteral("Reprendre"), row);
  resume->setObjectName(QStringLiteral("bbtResume"));
  resume->setAccessibleDescription(
      QStringLiteral("Reprend le téléchargement de « %1 »").arg(download->FileName()));
  resume->hide();
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(resume);
  buttons->addWidget(cancel);
  auto* layout = new QGridLayout(row);
  layout->addWidget(name, 0, 0);
  layout->addLayout(buttons, 0, 1, 2, 1);
  layout->addWidget(progress, 1, 0);
  layout->addWidget(status, 2, 0, 1, 2);

  QObject::connect(cancel, &QPushButton::clicked, download, &TDownload::Cancel);
  QObject::connect(resume, &QPushButton::clicked, download, &TDownload::Resume);
  QObject::connect(
      download, &TDownload::Progress, row, [progress, status](qint64 received, qint64 total) {
        // Progress is kept in thousandths so that byte counts above the int range fit the bar:
        // 524288 of 2097152 bytes gives 524288*1000/2097152 = 250. A total of zero or less means
        // an unknown size, so the busy bar stays and only the received count shows.
        if (total > 0) {
          progress->setRange(0, 1000);
          progress->setValue(static_cast<int>(received * 1000 / total));
          status->setText(QStringLiteral("%1 sur %2").arg(SizeText(received), SizeText(total)));
        } else {
          status->setText(QStringLiteral("%1 reçus").arg(SizeText(received)));
        }
      });
  QObject::connect(
      download, &TDownload::Finished, row,
      [name, progress, status, cancel, resume, download](bool saved, const QString& message) {
        // The name is read again at the end, so the row shows the name the download finished
        // under.
        name->setText(download->FileName());
        progress->hide();
        cancel->hide();
        resume->hide();
        status->setText(message);
        // An empty style sheet brings back the default text colour.
        status->setStyleSheet(saved ? QString() : QStringLiteral("color: #a00000"));
      });
  // An interrupted download ends its row but for the way to resume it or give it up.
  QObject::connect(download, &TDownload::Interrupted, row,
                   [progress, status, resume](const QString& message) {
                     // The cancel button stays visible, so an interrupted download can still be
                     // given up.
                     progress->hide();
                     resume->show();
                     status->setText(message);
                     status->setStyleSheet(QStringLiteral("color: #a00000"));
                   });
  // Undoes what Interrupted showed; the bar keeps its last range until the next Progress.
  QObject::connect(download, &TDownload::Resuming, row, [progress, status, resume] {
    resume->hide();
    progress->show();
    status->setText(QStringLiteral("Reprise…"));
    status->setStyleSheet(QString());
  });
  return row;
}

}  // namespace

TDownloadsWindow* TDownloadsWindow::Instance() {
  static QPointer<TDownloadsWindow> window;
  if (!window) window = new TDownloadsWindow;
  return window;
}

TDownloadsWindow::TDownloadsWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("frmDownloads"));
  SetAccessibleRole(this, QAccessible::Window);
  setWindowTitle(QStringLiteral("Téléchargements"));
  // This window does not keep the program running: the program can quit when the browser windows
  // close even while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Lets Add show the window without taking the focus from the page; Open calls activateWindow
  // itself.
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(420, 260);
  auto* content = new QWidget;
  FRows = new QVBoxLayout(content);
  FRows->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  SetAccessibleText(scroll, QStringLiteral("Liste des téléchargements"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}

void TDownloadsWindow::Add(TDownload* download) {
  // The parent widget of FRows is the content widget inside the scroll area, so the row scrolls
  // with the others.
  FRows->insertWidget(0, NewRow(download, FRows->parentWidget()));
  // Questions asked by the download, such as one about an existing file, open over this window.
  download->SetDialogParent(this);
  show();
  raise();
}

void TDownloadsWindow::Open() {
  TDownloadsWindow* window = Instance();
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace vyn
