#pragma once
// One download on its way to the file the user chose: the engine writes it into a private
// folder beside that file, and only a whole file is moved to the chosen name. Cancelled or
// failed, it leaves nothing behind; so does a download still running when the program ends.

#include "app/browser/DownloadSaveDialog.h"
#include "app/browser/DownloadStaging.h"

#include <QObject>
#include <QPointer>
#include <QWebEngineDownloadRequest>

class QWidget;

namespace vyn {

class TDownload : public QObject {
  Q_OBJECT
public:
  TDownload(QWebEngineDownloadRequest* request, const TDownloadChoice& choice, QObject* parent);
  ~TDownload() override;

  // Prepares the private folder and lets the engine start; false with the reason in French.
  bool Start(QString& error);
  void Cancel();

  // The name the file is saved under, and its full path once saved.
  QString FileName() const;
  const QString& TargetPath() const { return FTarget; }
  bool IsFinished() const { return FFinished; }
  // Where the question about an existing file opens.
  void SetDialogParent(QWidget* parent) { FDialogParent = parent; }

signals:
  void Progress(qint64 received, qint64 total);
  // The end, saved or not, with the sentence that says so.
  void Finished(bool saved, const QString& message);

private:
  void StateChanged(QWebEngineDownloadRequest::DownloadState state);
  void Complete();
  TPlaceResult PlaceUnderFreeName(const QString& staged, QString& error);
  void Finish(bool saved, const QString& message);
  void Abandon();

  QPointer<QWebEngineDownloadRequest> FRequest;
  QString FTarget;
  bool FReplaceConfirmed;
  QWebEngineDownloadRequest::SavePageFormat FFormat;
  TDownloadStaging FStaging;
  QPointer<QWidget> FDialogParent;
  bool FFinished = false;
};

}  // namespace vyn
