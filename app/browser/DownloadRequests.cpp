#include "app/browser/DownloadRequests.h"

#include "app/browser/Download.h"
#include "app/browser/DownloadSaveDialog.h"
#include "app/browser/DownloadsWindow.h"
#include "app/browser/WebBrowser.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace vyn {

void HandleDownloadRequest(QWebEngineDownloadRequest* request) {
  // A download the engine resumes comes back as a new request: it goes on in its own row.
  if (TDownload* resumed = TDownload::Resumed(*request)) {
    resumed->Adopt(request);
    return;
  }
  QPointer<TWebBrowser> browser = TWebBrowser::ForPage(request->page());
  QWidget* owner = browser ? browser->window() : QApplication::activeWindow();
  // A new window that carried nothing but this download is blank: its opener holds the dialog.
  if (browser && browser->IsBlank() && owner->parentWidget())
    owner = owner->parentWidget()->window();

  const std::optional<TDownloadChoice> choice = AskWhereToSave(owner, *request);
  if (browser) browser->DownloadStarted();
  if (!choice) {
    request->cancel();
    return;
  }
  auto* download = new TDownload(request, *choice, QCoreApplication::instance());
  QString error;
  if (!download->Start(error)) {
    delete download;
    request->cancel();
    QMessageBox warning(QMessageBox::Warning, QStringLiteral("Téléchargement"), error,
                        QMessageBox::Ok, owner);
    warning.setTextFormat(Qt::PlainText);
    warning.exec();
    return;
  }
  TDownloadsWindow::Instance()->Add(download);
  if (!browser) return;
  browser->ShowStatusText(QStringLiteral("Téléchargement de « %1 »…").arg(download->FileName()));
  QObject::connect(download, &TDownload::Finished, browser,
                   [browser](bool, const QString& message) { browser->ShowStatusText(message); });
  QObject::connect(download, &TDownload::Interrupted, browser,
                   [browser](const QString& message) { browser->ShowStatusText(message); });
}

}  // namespace vyn
