/*
 * Fetches one file for the engine. URLGetFileChecked first lets an application handler supply the
 * file. Otherwise it copies the file for file runs, or for FTP and HTTP opens the download, writes
 * it to a temporary file for the target folder, checks it while receiving and moves it into place.
 * FTransferFailure starts as tfOther and becomes tfNone only on a successful path. One
 * TTransferDeadline spans the whole call.
 */
#include <algorithm>
#include <cerrno>

#include "platform/Folders.h"
#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"
#include "update/log/SystemError.h"
#include "update/transfer/CopyLocalFile.h"
#include "update/transfer/Download.h"
#include "update/transfer/TransferDeadline.h"
#include "update/transfer/TransferTarget.h"
#include "update/transfer/TransferTemporary.h"
#include "update/transfer/UnpackDownload.h"
#include "update/trust/Sha256.h"

namespace vyn {

namespace {
// A name that would make the target the folder itself or its parent.
bool IsFileName(const std::string& name) {
  // With "." or "..", tgt + name would name a folder, not a file.
  return !name.empty() && name != "." && name != "..";
}
}  // namespace

bool TVudIvazoz::URLGetFile(TInternetSession* hfile, const std::string& url, const std::string& tgt,
                            bool uncompress) {
  // An empty check has no size limit of its own, so MaxDownloadSize alone applies; there is no
  // hash and no durable write.
  return URLGetFileChecked(hfile, url, tgt, uncompress, {});
}

bool TVudIvazoz::URLGetFileChecked(TInternetSession* hfile, const std::string& url,
                                   const std::string& tgt, bool uncompress,
                                   const TTransferCheck& check) {
  FTransferFailure = tfOther;
  if (!TransportAllowed(url)) return false;
  // Lives to the end of the call: it sets FTransferDeadline for this transfer and, when it goes,
  // takes the elapsed time from FRunTimeLeft.
  const TTransferDeadline deadline(FTransferDeadline, MaxDownloadTime, FRunTimeLeft);
  TDownload download{url, check};
  download.Name = URLtoFile(url);
  download.Target = tgt + download.Name;
  // The tighter limit wins: a check of 1000 under a MaxDownloadSize of 5000 gives 1000, and a
  // check of 0 gives 5000.
  download.MaxSize = check.MaxSize > 0 ? std::min(check.MaxSize, MaxDownloadSize) : MaxDownloadSize;
  LogStatus(msgDownload, HideURLInLogFile ? download.Name : MaskUrlPassword(url), 3, 0);

  // A handler that supplies the file ends the call with its result; otherwise the engine fetches
  // the file itself.
  if (OnBeforeUrlToFile) {
    if (const std::optional<bool> handled = FetchThroughHandler(hfile, tgt, uncompress, download))
      return *handled;
  }

  // Only a file run may name the target file itself: a tgt not ending in a separator or drive
  // colon is used as it stands, and then the address need not name a file.
  const bool tgtHasFileName = UpdateType == fileUpdate && !tgt.empty() && tgt.back() != '/' &&
                              tgt.back() != '\\' && tgt.back() != ':';
  if (!tgtHasFileName && !IsFileName(download.Name)) {
    SetLastSystemError(EINVAL, "The address names no file");
    Error();
    LogStatus(msgFileNotFound, MaskUrlPassword(url), 2, 1);
    return false;
  }

  if (UpdateType == fileUpdate) {
    const std::string source = ToLocalSeparators(url);
    const std::string& target = tgtHasFileName ? tgt : download.Target;
    if (!CopyLocalFile(*this, source, target, check)) return false;
    CustomProcess(target);
    if (uncompress) UnpackDownload(*this, target, true);
    FTransferFailure = tfNone;
    return true;
  }

  if (!OpenDownload(hfile, download)) return false;
  // The target's own folder, where an unnamed file can take its name in one step.
  std::string folder = download.Target.substr(0, download.Target.rfind('/') + 1);
  if (folder.empty()) folder = "./";
  const bool hashed = !check.Sha256.empty();
  // Only HTTP downloads have a partial download; FTP writes to an unnamed temporary file for the
  // target folder.
  TTemporaryFile temporary = download.Partial
                                 ? download.Partial->Open(*download.Request, folder, hashed)
                                 : TTemporaryFile::Unnamed(folder, WinTempDir(), hashed);
  // The file is placed only after its body passed every check in ReceiveWithChecks.
  return ReceiveWithChecks(download, temporary) && PlaceDownload(download, temporary, uncompress);
}

// The application fetched the file itself: its bytes are only there to be read afterwards.
// None when it left the file to the engine.
std::optional<bool> TVudIvazoz::FetchThroughHandler(TInternetSession* hfile, const std::string& tgt,
                                                    bool uncompress, TDownload& download) {
  bool handled = false;
  bool success = false;
  OnBeforeUrlToFile(hfile, download.Url, tgt, uncompress, handled, success);
  const std::string& path = download.Target;
  // The handler must report handling and leave a file at the target; otherwise the engine fetches
  // the file after all.
  if (!handled || !FileExists(path)) return std::nullopt;
  if (!download.Check.Sha256.empty() &&
      !Sha256Matches(download.Check.Sha256, Sha256OfFile(path).value_or(""))) {
    // A file whose hash does not match is removed and never processed.
    DiscardTemporary(*this, path);
    return false;
  }
  // A handler that reports failure still has its file processed and unpacked; the call then
  // returns false and leaves FTransferFailure at tfOther.
  CustomProcess(path);
  if (uncompress) UnpackDownload(*this, path, true);
  if (success) FTransferFailure = tfNone;
  return success;
}

}  // namespace vyn
