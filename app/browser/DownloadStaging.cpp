#include "app/browser/DownloadStaging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyn {

namespace {

// The process's umask, read without changing it (another thread may be creating files).
mode_t CurrentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) return static_cast<mode_t>(mask & 0777);
    }
  }
  return 022;
}

// rename() that never replaces; file systems without RENAME_NOREPLACE get link() + unlink(),
// which never replaces either.
int RenameNoReplace(const char* from, const char* to) {
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (link(from, to) != 0) return -1;
  unlink(from);
  return 0;
}

}  // namespace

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
  return true;
}

TPlaceResult TDownloadStaging::Place(const QString& stagedPath, const QString& target, bool replace,
                                     QString& error) {
  const QString name = QFileInfo(target).fileName();
  // Only a file the engine wrote into the private folder leaves it.
  struct stat staged {};
  const QByteArray from = QFile::encodeName(stagedPath);
  if (FFolder.isEmpty() ||
      QDir::cleanPath(QFileInfo(stagedPath).absolutePath()) != QDir::cleanPath(FFolder) ||
      lstat(from.constData(), &staged) != 0 || !S_ISREG(staged.st_mode)) {
    error = QStringLiteral("Le fichier téléchargé « %1 » est introuvable.").arg(name);
    return prFailed;
  }
  if (chmod(from.constData(), 0666 & ~CurrentUmask()) != 0) {
    error = QStringLiteral("Impossible d'enregistrer « %1 » : %2.").arg(name, FileErrorText(errno));
    return prFailed;
  }
  const QByteArray to = QFile::encodeName(target);
  const int result = replace ? std::rename(from.constData(), to.constData())
                             : RenameNoReplace(from.constData(), to.constData());
  if (result == 0) return prPlaced;
  if (errno == EEXIST) return prTargetExists;
  error = QStringLiteral("Impossible d'enregistrer « %1 » : %2.").arg(name, FileErrorText(errno));
  return prFailed;
}

void TDownloadStaging::Discard() {
  if (FFolder.isEmpty()) return;
  QDir(FFolder).removeRecursively();
  FFolder.clear();
}

}  // namespace vyn
