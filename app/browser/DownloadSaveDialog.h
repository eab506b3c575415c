#pragma once
// The French save dialog of a download: the server's suggested name (made safe) in the folder
// last chosen, the user's download folder at first; Qt's dialog asks before an existing file
// is replaced.

#include <QString>
#include <QWebEngineDownloadRequest>

#include <optional>

class QWidget;

namespace vyn {

struct TDownloadChoice {
  QString Path;
  // The user agreed to replace what stood under that name when the dialog closed.
  bool ReplaceConfirmed = false;
  // How a saved page is written; UnknownSaveFormat for other downloads.
  QWebEngineDownloadRequest::SavePageFormat Format = QWebEngineDownloadRequest::UnknownSaveFormat;
};

// Asks where `request` goes; nullopt when the user cancels.
std::optional<TDownloadChoice> AskWhereToSave(QWidget* parent,
                                              const QWebEngineDownloadRequest& request);

// The folder the save dialog opens in: the last one chosen while the program runs, else the
// user's download folder (made when missing), else the home folder.
QString DownloadFolder();

}  // namespace vyn
