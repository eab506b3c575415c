/*
 * Follows one engine download from acceptance to its end. It writes into a staging folder beside
 * the chosen target and moves the file onto the target only once the download completes. A
 * registry keyed by the engine's id lets a resumed request find its unfinished TDownload again
 * through Resumed and then Adopt. Start, Adopt and Follow point the request at the staging folder
 * and relay progress. StateChanged sends the engine's end states to Complete, Finish or Interrupt.
 * A download ends in Finish, which tells the outcome, or in Abandon, which stays silent on quit or
 * destruction.
 */
#include "app/browser/Download.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QTimer>

namespace vyn {

namespace {

// The body ended before the length the server announced; a redirection to another origin.
constexpr int kServerContentLengthMismatch = 38;
constexpr int kServerCrossOriginRedirect = 39;

// Gives each named reason a short French clause that ends the sentence "Le téléchargement de … a
// échoué : …". NoReason falls through to the numeric switch below.
QString InterruptionText(QWebEngineDownloadRequest::DownloadInterruptReason reason) {
  using R = QWebEngineDownloadRequest;
  switch (reason) {
    case R::FileAccessDenied:
      return QStringLiteral("accès refusé au dossier");
    case R::FileNoSpace:
      return QStringLiteral("espace disque insuffisant");
    case R::FileNameTooLong:
      return QStringLiteral("nom de fichier trop long");
    case R::FileTooLarge:
      return QStringLiteral("fichier trop gros pour ce disque");
    case R::FileFailed:
    case R::FileTransientError:
    case R::FileTooShort:
    case R::FileHashMismatch:
      return QStringLiteral("erreur d'écriture du fichier");
    case R::FileVirusInfected:
    case R::FileBlocked:
    case R::FileSecurityCheckFailed:
      return QStringLiteral("fichier bloqué");
    case R::NetworkTimeout:
      return QStringLiteral("le serveur ne répond plus");
    case R::NetworkFailed:
    case R::NetworkDisconnected:
    case R::NetworkServerDown:
      return QStringLiteral("la connexion au serveur a été interrompue");
    case R::NetworkInvalidRequest:
      return QStringLiteral("adresse non valide");
    case R::ServerUnauthorized:
      return QStringLiteral("le serveur demande une identification");
    case R::ServerForbidden:
      return QStringLiteral("accès interdit par le serveur");
    case R::ServerCertProblem:
      return QStringLiteral("certificat du serveur non valide");
    case R::ServerBadContent:
      return QStringLiteral("le fichier n'existe pas sur le serveur");
    case R::ServerFailed:
    case R::ServerUnreachable:
      return QStringLiteral("le serveur n'a pas pu fournir le fichier");
    case R::UserCanceled:
      return QStringLiteral("annulé");
    case R::NoReason:
      break;
  }
  // Reasons the engine gives that its interface does not name.
  switch (static_cast<int>(reason)) {
    case kServerContentLengthMismatch:
      return QStringLiteral("la connexion au serveur a été interrompue");
    case kServerCrossOriginRedirect:
      return QStringLiteral("le serveur a renvoyé vers un autre site");
    default:
      return QStringLiteral("erreur inconnue");
  }
}

// "name (2).ext" for the n-th free name beside `path`.
QString NumberedName(const QString& path, int number) {
  // completeSuffix takes everything after the first dot. With 2, "archive.tar.gz" gives "archive
  // (2).tar.gz" and "notes" gives "notes (2)", both in the same folder.
  const QFileInfo file(path);
  const QString suffix = file.completeSuffix();
  const QString base =
      suffix.isEmpty() ? file.fileName() : file.fileName().chopped(suffix.size() + 1);
  const QString name = QStringLiteral("%1 (%2)").arg(base).arg(number) +
                       (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
  return file.dir().filePath(name);
}

// The downloads of this run by the engine's number, which a resumed download keeps.
QHash<quint32, TDownload*>& Downloads() {
  static QHash<quint32, TDownload*> downloads;
  return downloads;
}

}  // namespace

// The target, the replace flag and the page format come from the user's choice. The download is
// registered under the engine's id before Start accepts the request.
TDownload::TDownload(QWebEngineDownloadRequest* request, const TDownloadChoice& choice,
                     QObject* parent)
    : QObject(parent),
      FRequest(request),
      FTarget(choice.Path),
      FReplaceConfirmed(choice.ReplaceConfirmed),
      FFormat(choice.Format),
      FId(request->id()) {
  Downloads().insert(FId, this);
  // A half-written file never outlives the program.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TDownload::Abandon);
}

TDownload::~TDownload() {
  // Removes the entry only if it is this object's, so another download registered under the same
  // id keeps its entry. Abandon then cancels the request and discards the staged data unless the
  // download already finished.
  if (Downloads().value(FId) == this) Downloads().remove(FId);
  Abandon();
}

TDownload* TDownload::Resumed(const QWebEngineDownloadRequest& request) {
  TDownload* download = Downloads().value(request.id());
  // A finished download stays registered until destroyed but is never handed back for resumption.
  return download && !download->FFinished ? download : nullptr;
}

bool TDownload::AnyRunning() {
  for (const TDownload* download : Downloads())
    if (download->IsRunning()) return true;
  return false;
}

QString TDownload::FileName() const {
  return QFileInfo(FTarget).fileName();
}

bool TDownload::Start(QString& error) {
  // Nothing is accepted without a request or when the staging folder beside the target cannot be
  // created; in the second case `error` says why.
  if (!FRequest || !FStaging.Create(QFileInfo(FTarget).absolutePath(), error)) return false;
  Follow(FRequest);
  return true;
}

void TDownload::Adopt(QWebEngineDownloadRequest* request) {
  // Detaches the old request's signals so its late state changes no longer reach this download.
  if (FRequest && FRequest != request) FRequest->disconnect(this);
  FRequest = request;
  FInterrupted = false;
  // The new interruption number makes the folder-removal retries of the previous interruption do
  // nothing.
  ++FInterruption;
  QString error;
  // The part received is where the engine left it; a folder left empty was removed.
  if (!FStaging.Restore(error)) {
    // When the staging folder cannot be restored, the new request is cancelled and the download
    // ends with Restore's error.
    request->cancel();
    Finish(false, error);
    return;
  }
  emit Resuming();
  Follow(request);
}

void TDownload::Follow(QWebEngineDownloadRequest* request) {
  // The engine writes under the download's own file name inside the staging folder, never at the
  // target itself; Complete moves the file later.
  request->setDownloadDirectory(FStaging.Folder());
  request->setDownloadFileName(FileName());
  if (request->isSavePageDownload()) request->setSavePageFormat(FFormat);
  connect(request, &QWebEngineDownloadRequest::stateChanged, this, &TDownload::StateChanged);
  // The engine may still count bytes after the end (an interrupted download drops to none).
  auto progress = [this] {
    if (FRequest && IsRunning()) emit Progress(FRequest->receivedBytes(), FRequest->totalBytes());
  };
  connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
  connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
  // Directory, name, format and signals are all set before accept(), after which the engine starts
  // writing.
  request->accept();
}

void TDownload::Cancel() {
  if (FFinished) return;
  // An interrupted request only says it is cancelled: the end is told here in every case.
  if (FRequest && !FRequest->isFinished()) FRequest->cancel();
  // Checked again so that, if cancel() already ended the download through StateChanged, no second
  // Finished is emitted.
  if (!FFinished) Finish(false, QStringLiteral("Téléchargement de « %1 » annulé.").arg(FileName()));
}

void TDownload::Resume() {
  // Only an interrupted, unfinished download that still has its request can resume; otherwise
  // nothing happens.
  if (FFinished || !FInterrupted || !FRequest) return;
  QString error;
  if (!FStaging.Restore(error)) {
    Finish(false, error);
    return;
  }
  FInterrupted = false;
  ++FInterruption;
  emit Resuming();
  FRequest->resume();
}

void TDownload::StateChanged(QWebEngineDownloadRequest::DownloadState state) {
  if (FFinished) return;
  // The profile cancels what is left as the application object goes: no window to tell.
  if (QCoreApplication::closingDown()) {
    Abandon();
    return;
  }
  switch (state) {
    case QWebEngineDownloadRequest::DownloadCompleted:
      Complete();
      break;
    case QWebEngineDownloadRequest::DownloadCancelled:
      Finish(false, QStringLiteral("Téléchargement de « %1 » annulé.").arg(FileName()));
      break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
      Interrupt();
      break;
    default:
      break;
  }
}

void TDownload::Interrupt() {
  // The message is built before the finished check, so a final failure and a resumable
  // interruption give the same reason.
  const QString message = QStringLiteral("Le téléchargement de « %1 » a échoué : %2.")
                              .arg(FileName(), InterruptionText(FRequest->interruptReason()));
  // What the engine can no longer resume ends here.
  if (FRequest->isFinished()) {
    Finish(false, message);
    return;
  }
  // A repeated interrupted state while already interrupted is not announced twice.
  if (FInterrupted) return;
  FInterrupted = true;
  emit Interrupted(message);
  // 40 tries 250 ms apart give the engine about ten seconds to drop the part.
  RemoveFolderIfEmpty(40);
}

// The engine keeps the part it may resume from, or drops it on a thread of its own a little
// after the interruption is told: an empty folder is not left standing meanwhile.
void TDownload::RemoveFolderIfEmpty(int triesLeft) {
  // Stops when RemoveIfEmpty reports success or the tries run out.
  if (FStaging.RemoveIfEmpty() || triesLeft == 0) return;
  const int interruption = FInterruption;
  QPointer<TDownload> self = this;
  QTimer::singleShot(250, this, [self, interruption, triesLeft] {
    // A retry is dropped if the download was destroyed, resumed or interrupted again since the
    // retry was planned.
    if (self && self->FInterrupted && self->FInterruption == interruption)
      self->RemoveFolderIfEmpty(triesLeft - 1);
  });
}

void TDownload::Complete() {
  const QString staged = QDir(FRequest->downloadDirectory()).filePath(FRequest->downloadFileName());
  QString error;
  // Place replaces an existing target only if the user already confirmed the replacement when
  // choosing the file.
  TPlaceResult result = FStaging.Place(staged, FTarget, FReplaceConfirmed, error);
  if (result == prTargetExists) {
    // The name was taken after the dialog closed: it is the user's to say.
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("Téléchargement"),
        QStringLiteral("« %1 » existe déjà dans « %2 ».\nVoulez-vous le remplacer ?")
            .arg(FileName(), QDir::toNativeSeparators(QFileInfo(FTarget).absolutePath())),
        QMessageBox::Yes | QMessageBox::No, FDialogParent);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::No);
    const int answer = question.exec();
    // No keeps the existing file and saves under the first free numbered name.
    result = answer == QMessageBox::Yes ? FStaging.Place(staged, FTarget, true, error)
                                        : PlaceUnderFreeName(staged, error);
  }
  // The staging data is discarded whatever the result; a placed file is at the target, outside the
  // staging folder.
  FStaging.Discard();
  if (result == prPlaced)
    Finish(true, QStringLiteral("« %1 » enregistré dans « %2 ».")
                     .arg(FileName(), QDir::toNativeSeparators(QFileInfo(FTarget).absolutePath())));
  else
    Finish(false, error);
}

TPlaceResult TDownload::PlaceUnderFreeName(const QString& staged, QString& error) {
  // Tries "name (1)" to "name (999)". A taken name moves on, and any other result, placed or
  // failed, ends the search. When the file is placed, FTarget takes the new name so the finishing
  // message shows it.
  for (int number = 1; number < 1000; ++number) {
    const QString candidate = NumberedName(FTarget, number);
    const TPlaceResult result = FStaging.Place(staged, candidate, false, error);
    if (result == prTargetExists) continue;
    if (result == prPlaced) FTarget = candidate;
    return result;
  }
  error = QStringLiteral("Impossible d'enregistrer « %1 » : aucun nom libre.").arg(FileName());
  return prFailed;
}

void TDownload::Finish(bool saved, const QString& message) {
  // Clearing FInterrupted makes Resume and any pending folder retry do nothing after the end.
  FFinished = true;
  FInterrupted = false;
  FStaging.Discard();
  emit Finished(saved, message);
}

void TDownload::Abandon() {
  if (FFinished) return;
  // Marked finished before cancelling, so StateChanged ignores the state changes the cancel may
  // bring.
  FFinished = true;
  if (FRequest && !FRequest->isFinished()) FRequest->cancel();
  FStaging.Discard();
}

}  // namespace vyn
