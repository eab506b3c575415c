// The release being placed, from its first download to its commit or its handoff.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

#include "platform/FileData.h"
#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "platform/ScratchFolder.h"
#include "platform/TextCase.h"
#include "update/VudIvazoz.h"
#include "update/files/ReleasePlacement.h"
#include "update/log/LogFile.h"
#include "update/trust/InstallRecord.h"
#include "update/trust/Sha256Text.h"

namespace fs = std::filesystem;

namespace vyn {

namespace {

// A folder as a key: absolute, without "." or "..", through its links where it exists.
std::string FolderKey(const std::string& folder) {
  std::error_code error;
  const fs::path path = fs::weakly_canonical(fs::absolute(folder.empty() ? "." : folder), error);
  return IncludeTrailingSlash(error ? folder : path.string());
}

// The deepest folder of `folder` that exists: what must be writable to make the rest.
std::string ExistingFolder(const std::string& folder) {
  fs::path path = fs::absolute(folder.empty() ? "." : folder).lexically_normal();
  std::error_code error;
  while (!fs::is_directory(path, error) && path.has_relative_path()) path = path.parent_path();
  return path.string();
}

}  // namespace

void TVudIvazoz::OpenRelease() {
  RollBackRelease("");
  const std::string staging = WinTempDir();
  std::unique_ptr<TStagingLock> given = std::move(FGivenLock);
  if (given && given->Held()) {
    FRelease =
        std::make_unique<TReleasePlacement>(staging, LogFilePath(), Logging, std::move(*given));
    return;
  }
  FRelease = std::make_unique<TReleasePlacement>(staging, LogFilePath(), Logging, [this, staging] {
    LogStatus(msgWaitingForUpdate, staging, 3, 0);
  });
}

void TVudIvazoz::GiveStagingLock(std::unique_ptr<TStagingLock> lock) {
  FGivenLock = std::move(lock);
}

void TVudIvazoz::EndOpenRelease() {
  FGivenLock.reset();
  RollBackRelease("the update ended before its restart");
}

bool TVudIvazoz::PlaceStaged(const std::string& from, const std::string& to,
                             const std::string& sha256) {
  return sha256.empty() ? FRelease->PlaceMoved(from, to)
                        : FRelease->PlaceVerified(from, to, sha256);
}

bool TVudIvazoz::PlacementFailed(const std::string& text, int error) {
  // A failure without a system error of its own still fails the run.
  LogStatus(msgCannotPlace, text, 2, error != 0 ? error : EIO);
  return false;
}

bool TVudIvazoz::SettleRelease(bool placed) {
  if (placed && AppNeedsRestart()) return true;
  if (placed && FRelease->Commit()) {
    FRelease.reset();
    return true;
  }
  if (placed) PlacementFailed(FRelease->FailureText(), FRelease->FailureError());
  RollBackRelease(CurrentDir());
  FReleaseRefused = true;
  FAppClose = false;
  return false;
}

bool TVudIvazoz::PlaceInstallRecord() {
  if (!FAcceptedRelease || AppFolder.empty()) return true;
  // Written beside, then placed as a file of the release: a release put back, by this run or
  // by the updater, takes its record back with it, and the floor with it.
  const std::string privateDir = PrivateTempDir();
  if (privateDir.empty()) return PlacementFailed("no private temporary folder", EACCES);
  const TScratchFolder scratch(privateDir);
  const std::string installed = InstallRecordPath(AppFolder);
  const std::string written = InstallRecordPath(scratch.Path());
  // The records of other products and channels stay; a link in their place is not followed.
  if (const std::optional<std::string> kept = ReadRegularFile(installed)) {
    const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool copied = fd >= 0 && WriteAll(fd, *kept);
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!copied) return PlacementFailed(written, error);
  }
  if (!WriteInstallRecord(scratch.Path(), *FAcceptedRelease))
    return PlacementFailed(written, errno);
  if (!FRelease->PlaceMoved(written, installed) || !FRelease->Transaction().PutPendingInPlace())
    return PlacementFailed(FRelease->FailureText(), FRelease->FailureError());
  return true;
}

void TVudIvazoz::RollBackRelease(const std::string& why) {
  if (!FRelease) return;
  const bool placed = FRelease->Placed();
  const bool back = FRelease->RollBack();
  FRelease.reset();
  if (why.empty() || !placed) return;
  if (back)
    LogStatus(msgReleaseRolledBack, why, 2, 0);
  else
    LogStatus(msgReleaseRolledBack, why + " (not wholly: see " + LogFilePath() + ")", 2, EIO);
}

bool TVudIvazoz::ReleaseAllowed(bool signedRelease, bool wholeRelease) {
  // Every file of a signed release is bound to the signed control file by its hash and size.
  bool bound = true;
  for (int i = 0; signedRelease && i < FFileList.Count(); ++i) {
    const TFileDescription& file = FFileList.Items(i);
    if (IsSha256Text(file.Sha256) && file.FileSize > 0) continue;
    LogStatus(msgCannotDownload, file.URL, 2, 9);
    if (bound) RefuseForTrust(msgReleaseIncomplete, file.URL);
    bound = false;
  }
  return bound && ReleaseTargetsAllowed(wholeRelease);
}

bool TVudIvazoz::ReleaseTargetsAllowed(bool wholeRelease) {
  // Where each file lands, and for a release fetched whole first, where it waits.
  std::map<std::string, std::string> landing;
  const auto claim = [&](const std::string& place, const std::string& url) {
    const auto [it, added] = landing.emplace(place, url);
    if (added) return true;
    LogStatus(msgSameTarget, it->second + " and " + url + " : " + place, 2, EEXIST);
    return false;
  };
  const std::string staging = UseWinTempDir ? WinTempDir() : "";
  for (int i = 0; i < FFileList.Count(); ++i) {
    const TFileDescription& file = FFileList.Items(i);
    const std::string name = UpperAscii(URLtoFile(file.URL));
    const std::string folder = file.TargetDir.empty() ? staging : file.TargetDir;
    if (!claim(FolderKey(folder) + name, file.URL)) return false;
    if (wholeRelease && !claim("staged " + name, file.URL)) return false;
  }
  // Nothing is fetched for a folder this user cannot write.
  for (int i = 0; i < FFileList.Count(); ++i) {
    const std::string& folder = FFileList.Items(i).TargetDir;
    if (folder.empty()) continue;
    const std::string existing = ExistingFolder(folder);
    // The files are written with the effective ids, so those are the ones asked about.
    if (faccessat(AT_FDCWD, existing.c_str(), W_OK | X_OK, AT_EACCESS) == 0) continue;
    LogStatus(msgTargetNotWritable, folder + " (" + existing + ")", 2, errno);
    return false;
  }
  if (FAppClose && !FAppComps.empty() && !AppFolderRights().Writable) {
    LogStatus(msgSpawnUpdaterFailed, ReadOnlyInstallText(CurrentDir()), 1, EACCES);
    return false;
  }
  return true;
}

}  // namespace vyn
