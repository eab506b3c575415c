#pragma once
// Where a download is written until it is whole: a private folder (a fresh name, mode 0700)
// inside the folder the user chose, on the same file system, so the finished file reaches its
// final name in one rename. Nobody else can put a file or a link in that folder; the final
// name is never replaced unless the user agreed, and a link standing there is replaced itself,
// never followed.

#include <QString>

namespace vyn {

enum TPlaceResult { prPlaced, prTargetExists, prFailed };

class TDownloadStaging {
public:
  TDownloadStaging() = default;
  ~TDownloadStaging() { Discard(); }
  TDownloadStaging(const TDownloadStaging&) = delete;
  TDownloadStaging& operator=(const TDownloadStaging&) = delete;

  // Makes the private folder inside `folder`; false with the reason, in French.
  bool Create(const QString& folder, QString& error);
  const QString& Folder() const { return FFolder; }

  // Moves `stagedPath`, a file of the private folder, to `target` with the permissions of a
  // new file. Without `replace`, an existing target (a link included) stays: prTargetExists.
  TPlaceResult Place(const QString& stagedPath, const QString& target, bool replace,
                     QString& error);

  // Removes the private folder when it holds nothing; true when it is gone. Restore makes it
  // again under the same name, for the engine that writes there (false with the reason).
  bool RemoveIfEmpty();
  bool Restore(QString& error);

  // Removes the private folder and whatever the engine left in it.
  void Discard();

private:
  QString FFolder;
  bool FRemoved = false;
};

// What the errno value `error` means for the user, in French.
QString FileErrorText(int error);

}  // namespace vyn
