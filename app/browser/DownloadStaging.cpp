#include "app/browser/DownloadStaging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileCreationMode.h"
#include "platform/FileDescriptor.h"
#include "platform/FileRename.h"
#include "platform/PrivateTempDir.h"
#include "platform/SyncFolder.h"

namespace vyn {

QString FileErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("accès refusé");
    case EROFS:
      return QStringLiteral("le support est en lecture seule");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("espace disque insuffisant");
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("dossier introuvable");
    case ENAMETOOLONG:
      return QStringLiteral("nom trop long");
    case EISDIR:
      return QStringLiteral("un dossier porte ce nom");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

bool TDownloadStaging::Create(const QString& folder, QString& error) {
  Discard();
  QByteArray pattern =
      QFile::encodeName(QDir(folder).filePath(QStringLiteral(".vynWebBrowser-XXXXXX")));
  if (!mkdtemp(pattern.data())) {
    error = QStringLiteral("Impossible d'écrire dans le dossier « %1 » : %2.")
                .arg(QDir::toNativeSeparators(folder), FileErrorText(errno));
    return false;
  }
  FFolder = QFile::decodeName(pattern);
  FRemoved = false;
  return true;
}

bool TDownloadStaging::RemoveIfEmpty() {
  if (FFolder.isEmpty() || FRemoved) return true;
  // rmdir takes only an empty folder, never a link put in its place.
  FRemoved = rmdir(QFile::encodeName(FFolder).constData()) == 0;
  return FRemoved;
}

bool TDownloadStaging::Restore(QString& error) {
  if (!FRemoved) return true;
  // Made anew, never taken over: a name someone else took meanwhile fails.
  if (mkdir(QFile::encodeName(FFolder).constData(), 0700) != 0) {
    error =
        QStringLiteral("Impossible d'écrire dans le dossier « %1 » : %2.")
            .arg(QDir::toNativeSeparators(QFileInfo(FFolder).absolutePath()), FileErrorText(errno));
    return false;
  }
  FRemoved = false;
  return true;
}

TPlaceResult TDownloadStaging::Place(const QString& stagedPath, const QString& target, bool replace,
                                     QString& error) {
  const QFileInfo targetInfo(target);
  const QString name = targetInfo.fileName();
  // Only a plain file the engine wrote into the private folder leaves it.
  const QByteArray stagedName = QFile::encodeName(QFileInfo(stagedPath).fileName());
  const bool staged = !FFolder.isEmpty() && QDir::cleanPath(QFileInfo(stagedPath).absolutePath()) ==
                                                QDir::cleanPath(FFolder);
  const TFileDescriptor staging(
      staged ? open(QFile::encodeName(FFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
             : -1);
  const TFileDescriptor file(staging.Get() >= 0
                                 ? openat(staging.Get(), stagedName.constData(),
                                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                                 : -1);
  struct stat status {};
  if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = QStringLiteral("Le fichier téléchargé « %1 » est introuvable.").arg(name);
    return prFailed;
  }
  const auto failed = [&] {
    error = QStringLiteral("Impossible d'enregistrer « %1 » : %2.").arg(name, FileErrorText(errno));
    return prFailed;
  };
  // A file that replaces another reaches the disk first, so that a crash leaves the whole old
  // file or the whole new one; a new name has nothing to lose.
  if (fchmod(file.Get(), NewFileMode({}, CurrentUmask(022))) != 0 ||
      (replace && fsync(file.Get()) != 0))
    return failed();
  const TFileDescriptor folder(open(QFile::encodeName(targetInfo.absolutePath()).constData(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0 ||
      !RenameAt(staging.Get(), stagedName.toStdString(), folder.Get(),
                QFile::encodeName(name).toStdString(), replace ? plReplace : plKeepExisting)) {
    if (errno == EEXIST) return prTargetExists;
    return failed();
  }
  SyncFolder(folder.Get());
  return prPlaced;
}

namespace {

// The engine finishes with an interrupted download's file on a thread of its own, and may still
// write it, folder and all, after the interruption is told: the folder is removed again a few
// times over the next seconds.
void RemoveOwnFolder(const QString& folder, int triesLeft) {
  // Still the folder this program made, not a link put at its name since.
  if (!IsPrivateFolder(QFile::encodeName(folder).toStdString())) return;
  QDir(folder).removeRecursively();
  if (triesLeft > 0)
    QTimer::singleShot(250, qApp, [folder, triesLeft] { RemoveOwnFolder(folder, triesLeft - 1); });
}

}  // namespace

void TDownloadStaging::Discard() {
  if (FFolder.isEmpty()) return;
  if (!FRemoved) RemoveOwnFolder(FFolder, QCoreApplication::instance() ? 40 : 0);
  FFolder.clear();
  FRemoved = false;
}

}  // namespace vyn
