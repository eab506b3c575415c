#include "updater/PlacementBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/SyncFileSystem.h"
#include "platform/SyncFolder.h"
#include "updater/ApplyJournal.h"

namespace vyn {

namespace {

// A bound on what waits unsynced: a few syncs for a release of ten thousand files, and never
// more than this much data for the disk to write at once.
constexpr size_t KMaxBatchFiles = 4096;
constexpr off_t KMaxBatchBytes = 64 << 20;

// One sync of each file system that holds one of `folders`: the data of every new file and
// every name made there reach the disk together. A sync of each file instead costs a flush of
// the disk's cache each, milliseconds apiece. `failed` is the folder whose sync failed.
bool SyncFileSystems(const std::set<std::string>& folders, std::string& failed) {
  TFileSystemSyncs syncs;
  for (const std::string& folder : folders) {
    errno = 0;
    failed = folder;
    if (!syncs.Sync(folder)) return false;
  }
  return true;
}

// A left-over entry at the backup name (an earlier apply's, say) goes; a folder there stays.
bool ClearBackupName(const std::string& backup) {
  struct stat st {};
  return lstat(backup.c_str(), &st) != 0 || (!S_ISDIR(st.st_mode) && unlink(backup.c_str()) == 0);
}

// Where no second name can be made: the two files are swapped in one step and the old one then
// renamed to its backup name. Only where the file system refuses the swap too is the old file
// renamed away, and that made durable, before the new one comes in.
bool SwapKeeping(const std::string& path, const std::string& incoming) {
  const std::string backup = BackupName(path);
  if (renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0)
    return std::rename(incoming.c_str(), backup.c_str()) == 0;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return std::rename(path.c_str(), backup.c_str()) == 0 && SyncFolder(FolderOf(path)) &&
         std::rename(incoming.c_str(), path.c_str()) == 0;
}

}  // namespace

void TPlacementBatch::Add(const std::string& path, bool keep, off_t size) {
  FFiles.push_back({path, keep, false});
  FPaths.insert(path);
  FFolders.insert(FolderOf(path));
  FBytes += size;
}

void TPlacementBatch::AddFolder(const std::string& folder) {
  FFolders.insert(folder);
}

bool TPlacementBatch::Full() const {
  return FFiles.size() >= KMaxBatchFiles || FBytes >= KMaxBatchBytes;
}

void TPlacementBatch::Clear() {
  FFiles.clear();
  FPaths.clear();
  FFolders.clear();
  FBytes = 0;
}

// The old file gets a second name by a hard link. Where a link is refused (another user's file
// under protected hard links, a file system without them), it is swapped out at the rename.
bool TPlacementBatch::KeepOldFiles(TPlacementFailure& failure) {
  for (TFile& file : FFiles) {
    if (!file.Keep) continue;
    errno = 0;
    const std::string backup = BackupName(file.Path);
    if (!ClearBackupName(backup)) {
      failure = {file.Path, "a left-over " + backup + " cannot be removed", errno};
      return false;
    }
    file.Linked = link(file.Path.c_str(), backup.c_str()) == 0;
  }
  return true;
}

bool TPlacementBatch::RenameNewFiles(TPlacementFailure& failure) {
  for (const TFile& file : FFiles) {
    errno = 0;
    const std::string incoming = IncomingName(file.Path);
    const bool placed = file.Keep && !file.Linked
                            ? SwapKeeping(file.Path, incoming)
                            : std::rename(incoming.c_str(), file.Path.c_str()) == 0;
    if (!placed) {
      failure = {file.Path, "the new file cannot be renamed over it", errno};
      return false;
    }
  }
  return true;
}

bool TPlacementBatch::PutInPlace(TPlacementFailure& failure) {
  std::string folder;
  bool placed = KeepOldFiles(failure);
  if (placed && !SyncFileSystems(FFolders, folder)) {
    failure = {folder, "its file system cannot be synced", errno};
    placed = false;
  }
  placed = placed && RenameNewFiles(failure);
  Clear();
  return placed;
}

}  // namespace vyn
