/*
 * Flushes queued files: one alone gets its own fsync through a fresh descriptor, while several are
 * flushed by syncing each distinct folder once, stopping at the first failure.
 */
#include "platform/FlushBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "platform/FileDescriptor.h"
#include "platform/SyncFileSystem.h"

namespace vyn {

namespace {

bool FlushFile(int folder, const std::string& name) {
  const TFileDescriptor file(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  return file.Get() >= 0 && fsync(file.Get()) == 0;
}

}  // namespace

bool TFlushBatch::Flush() {
  bool flushed = true;
  if (FFiles.size() == 1) {
    flushed = FlushFile(FFiles.front().Folder, FFiles.front().Name);
  } else {
    std::set<int> folders;
    for (const TFile& file : FFiles) folders.insert(file.Folder);
    TFileSystemSyncs syncs;
    for (const int folder : folders) {
      if (!syncs.Sync(folder)) {
        flushed = false;
        break;
      }
    }
  }
  // Cleared whether or not the flush succeeded, so a failed batch is not retried.
  FFiles.clear();
  return flushed;
}

}  // namespace vyn
