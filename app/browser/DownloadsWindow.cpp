#include "app/browser/DownloadsWindow.h"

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

QWidget* NewRow(TDownload* download, QWidget* parent) {
  auto* row = new QFrame(parent);
  row->setObjectName(QStringLiteral("pnlDownload"));
  row->setFrameShape(QFrame::StyledPanel);
  auto* name = new QLabel(download->FileName(), row);
  name->setObjectName(QStringLiteral("lblName"));
  name->setTextFormat(Qt::PlainText);
  auto* progress = new QProgressBar(row);
  progress->setObjectName(QStringLiteral("pgbProgress"));
  progress->setRange(0, 0);
  auto* status = new QLabel(QStringLiteral("Démarrage…"), row);
  status->setObjectName(QStringLiteral("lblStatus"));
  status->setWordWrap(true);
  status->setTextFormat(Qt::PlainText);
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), row);
  cancel->setObjectName(QStringLiteral("bbtCancel"));
  auto* layout = new QGridLayout(row);
  layout->addWidget(name, 0, 0);
  layout->addWidget(cancel, 0, 1, 2, 1);
  layout->addWidget(progress, 1, 0);
  layout->addWidget(status, 2, 0, 1, 2);

  QObject::connect(cancel, &QPushButton::clicked, download, &TDownload::Cancel);
  QObject::connect(
      download, &TDownload::Progress, row, [progress, status](qint64 received, qint64 total) {
        if (total > 0) {
          progress->setRange(0, 1000);
          progress->setValue(static_cast<int>(received * 1000 / total));
          status->setText(QStringLiteral("%1 sur %2").arg(SizeText(received), SizeText(total)));
        } else {
          status->setText(QStringLiteral("%1 reçus").arg(SizeText(received)));
        }
      });
  QObject::connect(download, &TDownload::Finished, row,
                   [name, progress, status, cancel, download](bool saved, const QString& message) {
                     name->setText(download->FileName());
                     progress->hide();
                     cancel->hide();
                     status->setText(message);
                     if (!saved) status->setStyleSheet(QStringLiteral("color: #a00000"));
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
  setWindowTitle(QStringLiteral("Téléchargements"));
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  resize(420, 260);
  auto* content = new QWidget;
  FRows = new QVBoxLayout(content);
  FRows->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
}

void TDownloadsWindow::Add(TDownload* download) {
  FRows->insertWidget(0, NewRow(download, FRows->parentWidget()));
  download->SetDialogParent(this);
  show();
  raise();
}

}  // namespace vyn
