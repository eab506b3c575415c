#include <cerrno>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "platform/ScratchFolder.h"
#include "update/files/MoveDownload.h"
#include "update/files/ReleasePlacement.h"
#include "update/files/StagedCopy.h"
#include "update/log/Messages.h"
#include "platform/SyncFileSystem.h"
#include "update/transfer/TransferCheck.h"
#include "update/VudIvazoz.h"

namespace vyn {

namespace {
bool AskYesNo(IVudUserInterface& ui, const std::string& text) {
  return ui.MessageBox(text, "", TMessageKind::mkQuestion, TMessageButtons::mbYesNo) ==
         TMessageResult::mrYes;
}

// Hides the progress window again however the transfer ends.
class TProgressShown {
public:
  TProgressShown(IVudUserInterface& ui, bool shown) : FUi(ui), FShown(shown) {
    if (FShown) FUi.ProgressShow();
  }
  ~TProgressShown() {
    if (FShown) FUi.ProgressHide();
  }
  TProgressShown(const TProgressShown&) = delete;
  TProgressShown& operator=(const TProgressShown&) = delete;

private:
  IVudUserInterface& FUi;
  bool FShown;
};
}  // namespace

int TVudIvazoz::GetFileUpdates() {
  // With a key, or trusting verified HTTPS alone, a release is all or nothing: every file is
  // fetched and verified before the first one is placed. With a key every file is bound to the
  // signed control file by its hash and size as well.
  const bool signedRelease = !PublicKey.empty();
  const bool wholeRelease = signedRelease || RequireTrust;
  if (!FReleaseRefused && !ReleaseAllowed(signedRelease, wholeRelease)) FReleaseRefused = true;
  if (FReleaseRefused) {
    FGivenLock.reset();
    FAppClose = false;
    return -1;
  }
  // From the first download to the last placement, and on to the updater's end when it takes
  // over, this run alone uses the staging folder.
  OpenRelease();
  // Without the system's staging folder a release fetched whole waits in one of its own, not
  // in the target folders it would otherwise be fetched into.
  std::optional<TScratchFolder> staging;
  if (wholeRelease && !UseWinTempDir) {
    const std::string privateDir = PrivateTempDir();
    if (privateDir.empty()) throw std::runtime_error("Cannot make a private temporary folder");
    staging.emplace(privateDir);
  }
  std::vector<TStagedFile> staged;
  bool placed = true;
  const int result = FetchListedFiles(signedRelease, wholeRelease,
                                      staging ? staging->Path() : std::string(), staged, placed);
  // A file that could not be fetched leaves the release incomplete: the files placed before it
  // go back as well, and nothing of it runs.
  if (!wholeRelease) return SettleRelease(placed && result == 0) ? result : -1;
  if (result != 0) {
    // Not one file of an incomplete release is placed, and none waits for a later run.
    for (const TStagedFile& file : staged) std::remove((file.Folder + file.Name).c_str());
    SettleRelease(false);
    return result;
  }
  return PlaceWholeRelease(staged, staging.has_value());
}

int TVudIvazoz::FetchListedFiles(bool signedRelease, bool wholeRelease, const std::string& staging,
                                 std::vector<TStagedFile>& staged, bool& placed) {
  int result = 0;
  TVudIvazozUpdate mode = UpdateUpdate;
  const int count = FFileList.Count();
  for (int fileIdx = 1; fileIdx <= count && placed; ++fileIdx) {
    // A handler may have shortened the list meanwhile.
    if (fileIdx > FFileList.Count()) break;
    // A copy: a handler that removes items must not pull the record away under the transfer.
    const TFileDescription item = FFileList.Items(fileIdx - 1);

    if (mode == wuuPromptAll &&
        !AskYesNo(UserInterface(), MessageText(msgDownloadUpdateFile) + URLtoFile(item.URL)))
      continue;
    if (mode == wuuPromptOnce && !AskYesNo(UserInterface(), MessageText(msgDownloadUpdateFiles)))
      break;

    std::string url = item.URL;
    const std::string name = URLtoFile(url);
    FFileList.ActiveItem = fileIdx - 1;
    if (OnBeforeFileDownload) OnBeforeFileDownload(*this, fileIdx, item.Description, url);
    if (!item.TargetDir.empty()) ForceDirectories(item.TargetDir);
    const std::string folder = !staging.empty() ? staging
                               : UseWinTempDir  ? WinTempDir()
                                                : item.TargetDir;
    if (!FetchListedFile(item, url, folder, wholeRelease)) {
      result = -1;
      LogStatus(msgCannotDownload, url, 2, 9);
      FAppClose = false;
      if (wholeRelease) {
        if (signedRelease)
          RefuseForTrust(msgReleaseIncomplete, url);
        else
          LogStatus(msgReleaseRolledBack, url, 2, 9);
        break;
      }
    } else if (wholeRelease) {
      staged.push_back({name, folder, item});
    } else {
      placed = DispatchFetched(name, folder, item);
    }
    if (mode == wuuPromptOnce) mode = wuuSilent;
  }
  return result;
}

bool TVudIvazoz::FetchListedFile(const TFileDescription& item, std::string& url,
                                 const std::string& folder, bool wholeRelease) {
  const std::string name = URLtoFile(item.URL);
  bool ok;
  {
    TProgressShown progress(UserInterface(), FProgressForm);
    // A file of a whole release is held to its size while it comes, not only by its hash
    // afterwards. A file fetched straight into its target folder is not staged: it is on the
    // disk before it takes its name there.
    const TTransferCheck check{wholeRelease ? item.FileSize : 0, item.Sha256,
                               folder == item.TargetDir};
    ok = (url == item.URL && UseStagedCopy(*this, item, folder + name)) ||
         URLGetFileChecked(HintConnect(), url, folder, false, check);
  }
  // Fetched from an address a handler gave, the file still takes the name it is listed with.
  if (ok && url != item.URL) {
    const std::string fetched = URLtoFile(url);
    if (fetched != name) ok = MoveDownload(folder + fetched, folder + name, FileCreationMask());
  }
  return ok;
}

bool TVudIvazoz::DispatchFetched(const std::string& name, const std::string& folder,
                                 const TFileDescription& item) {
  if (!IsApplicationComponent(name))
    return PlaceReleaseFile(name, folder, item.TargetDir, item.Compressed, item.LocalVersion,
                            item.Sha256);
  // A component waits for the updater, perhaps past this run: a later run takes it only as
  // the very file fetched now.
  if (item.Sha256.empty()) RecordStagedCopy(folder + name);
  return true;
}

int TVudIvazoz::PlaceWholeRelease(const std::vector<TStagedFile>& staged, bool ownStaging) {
  // The files were fetched without a sync of their own: they reach the disk together before
  // the first one takes its place, so a crash leaves each of them whole or absent there.
  if (!staged.empty() && !SyncFileSystem(staged.front().Folder)) {
    const int error = errno;
    LogStatus(msgCannotDownload, staged.front().Folder, 2, error);
    for (const TStagedFile& file : staged) std::remove((file.Folder + file.Name).c_str());
    SettleRelease(false);
    return -1;
  }
  bool placed = true;
  for (const TStagedFile& file : staged) {
    // Out of its own staging folder, the file comes where an unsigned one is fetched to, as a
    // file of the release.
    std::string folder = file.Folder;
    if (ownStaging) {
      folder = file.Item.TargetDir;
      if (!PlaceStaged(file.Folder + file.Name, folder + file.Name, file.Item.Sha256) ||
          !FRelease->Transaction().PutPendingInPlace()) {
        placed = PlacementFailed(FRelease->FailureText(), FRelease->FailureError());
        break;
      }
    }
    if (!(placed = DispatchFetched(file.Name, folder, file.Item))) break;
  }
  // The install keeps the release's moment with its files: its floor outlives the user's record.
  if (placed) placed = PlaceInstallRecord();
  return SettleRelease(placed) ? 0 : -1;
}

}  // namespace vyn
