#pragma once
// One download on its way to the file the user chose: the engine writes it into a private
// folder beside that file, and only a whole file is moved to the chosen name. Cancelled or
// failed, it leaves nothing behind; so does a download still running when the program ends.
//
// A cut connection interrupts it without ending it: the part received stays in the private
// folder (an empty folder does not) and the download can be resumed, by the engine on its own
// a few times, then by the user; the engine continues with a range request when the server
// allows it, else starts again. Each resumption comes back from the engine as a new request of
// the same download, which is taken up here without asking the user anew.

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

  // The download of this run that `request` resumes, or nullptr.
  static TDownload* Resumed(const QWebEngineDownloadRequest& request);
  // Some download of this run is running.
  static bool AnyRunning();

  // Prepares the private folder and lets the engine start; false with the reason in French.
  bool Start(QString& error);
  // Takes up `request`, the engine's new request of this download when it resumes.
  void Adopt(QWebEngineDownloadRequest* request);
  // Ends the download, running or interrupted.
  void Cancel();
  // Asks the engine to go on with an interrupted download.
  void Resume();

  // The name the file is saved under, and its full path once saved.
  QString FileName() const;
  const QString& TargetPath() const { return FTarget; }
  bool IsFinished() const { return FFinished; }
  // Bytes are coming or about to: neither ended nor interrupted.
  bool IsRunning() const { return !FFinished && !FInterrupted; }
  // Where the question about an existing file opens.
  void SetDialogParent(QWidget* parent) { FDialogParent = parent; }

signals:
  void Progress(qint64 received, qint64 total);
  // The end, saved or not, with the sentence that says so.
  void Finished(bool saved, const QString& message);
  // The connection was cut; the download can be resumed.
  void Interrupted(const QString& message);
  // An interrupted download goes on.
  void Resuming();

private:
  void Follow(QWebEngineDownloadRequest* request);
  void StateChanged(QWebEngineDownloadRequest::DownloadState state);
  void Interrupt();
  void RemoveFolderIfEmpty(int triesLeft);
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
  bool FInterrupted = false;
  // Counts interruptions: a check for an empty folder belongs to one of them.
  int FInterruption = 0;
  quint32 FId;
};

}  // namespace vyn
