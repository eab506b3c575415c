/*
 * Opens Qt's own save dialog, not the system's, in the folder remembered for this run, with a
 * made-safe name picked from the request already filled in. It returns the chosen path, whether
 * something already stood there and, for a saved page, the format given by the extension.
 * ChosenFolder is a function-local static: it is written after each accepted dialog and read by
 * DownloadFolder, so the next dialog opens where the last file went.
 */
#include "app/browser/DownloadSaveDialog.h"

#include "app/browser/DownloadName.h"
#include "app/browser/FrenchFileDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

namespace vyn {

namespace {

QString& ChosenFolder() {
  static QString folder;
  return folder;
}

// lstat, not stat, so that a link pointing nowhere still counts as existing; the choice then asks
// Place to replace it, where keeping it would end in prTargetExists.
bool Exists(const QString& path) {
  struct stat info {};
  return lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// For a saved page, completeBaseName drops only the last extension: "Accueil - Site.html" becomes
// "Accueil - Site.mhtml", and a name with nothing left becomes "page.mhtml".
QString SuggestedName(const QWebEngineDownloadRequest& request) {
  if (!request.isSavePageDownload())
    return SafeDownloadName(request.suggestedFileName(), QStringLiteral("téléchargement"));
  const QString name = SafeDownloadName(QFileInfo(request.suggestedFileName()).completeBaseName(),
                                        QStringLiteral("page"));
  return name + QStringLiteral(".mhtml");
}

}  // namespace

QString DownloadFolder() {
  if (!ChosenFolder().isEmpty()) return ChosenFolder();
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // When the download folder cannot be made, the home folder is used.
  if (!downloads.isEmpty() && QDir().mkpath(downloads)) return downloads;
  return QDir::homePath();
}

std::optional<TDownloadChoice> AskWhereToSave(QWidget* parent,
                                              const QWebEngineDownloadRequest& request) {
  QFileDialog dialog(parent, QStringLiteral("Enregistrer sous"), DownloadFolder());
  dialog.setObjectName(QStringLiteral("dlgSaveDownload"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  ShowFrenchSizesAndDates(&dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (request.isSavePageDownload()) {
    dialog.setNameFilters({QStringLiteral("Page web, fichier unique (*.mhtml)"),
                           QStringLiteral("Page web, HTML seulement (*.html *.htm)")});
    dialog.setDefaultSuffix(QStringLiteral("mhtml"));
  }
  dialog.selectFile(SuggestedName(request));
  // A rejected dialog or an empty selection gives nullopt; the caller then cancels the request.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

  TDownloadChoice choice;
  choice.Path = QDir::cleanPath(dialog.selectedFiles().first());
  // Qt's dialog has already asked before an existing name is kept, so that name existing now means
  // the user agreed to replace it.
  choice.ReplaceConfirmed = Exists(choice.Path);
  if (request.isSavePageDownload()) {
    const QString suffix = QFileInfo(choice.Path).suffix().toLower();
    // The default suffix turns a bare "page" into "page.mhtml", which gives MIME HTML; only "html"
    // or "htm", in any case, gives single HTML.
    choice.Format = suffix == QLatin1String("html") || suffix == QLatin1String("htm")
                        ? QWebEngineDownloadRequest::SingleHtmlSaveFormat
                        : QWebEngineDownloadRequest::MimeHtmlSaveFormat;
  }
  ChosenFolder() = QFileInfo(choice.Path).absolutePath();
  return choice;
}

}  // namespace vyn
