/*
 * Syncs whole file systems with syncfs, remembering by device id which ones a TFileSystemSyncs has
 * already synced.
 */
#include "platform/SyncFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace vyn {

// A fresh TFileSystemSyncs is used, so this call always syncs.
bool SyncFileSystem(const std::string& folder) {
  return TFileSystemSyncs().Sync(folder);
}

bool TFileSystemSyncs::Sync(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (FSynced.count(st.st_dev) != 0) return true;
  if (syncfs(fd) != 0) return false;
  // Recorded only after success, so a file system that failed is tried again next time.
  FSynced.insert(st.st_dev);
  return true;
}

bool TFileSystemSyncs::Sync(const std::string& folder) {
  const TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.Get() >= 0 && Sync(fd.Get());
}

}  // namespace vyn
