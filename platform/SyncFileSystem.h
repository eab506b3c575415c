#pragma once
// Putting what was written to a file system on the disk in one step. Many files are written
// without a sync of their own and made durable together before anything relies on them: one
// sync of their file system instead of one wait for the disk's cache per file.

#include <sys/types.h>

#include <set>
#include <string>

namespace vyn {

// Writes back everything of the file system that holds `folder` and waits for it; false (errno
// set) when the folder cannot be opened or the file system reports a write error.
bool SyncFileSystem(const std::string& folder);

// Syncs of file systems, each synced once however many of its folders are given.
class TFileSystemSyncs {
public:
  // Syncs the file system of the folder (or file) open as `fd` unless it was already; false
  // (errno set) on failure.
  bool Sync(int fd);
  // The same for the folder `folder`, opened for the purpose.
  bool Sync(const std::string& folder);

private:
  std::set<dev_t> FSynced;
};

}  // namespace vyn
