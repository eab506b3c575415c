#include "archive/OutputBatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <set>

#include "platform/FileRename.h"
#include "platform/SyncFolder.h"

namespace vyn::archive {

namespace {

constexpr std::size_t kMaxWaitingFiles = 4096;
constexpr std::uint64_t kMaxWaitingBytes = 64 << 20;

}  // namespace

TOutputBatch::~TOutputBatch() {
  RemoveFrom(0);
}

void TOutputBatch::Add(TOutputFile& file, std::uint64_t bytes) {
  FWaiting.push_back({&file.Folder(), file.HandOver(), file.Name(), file.Replaces()});
  // A new name has nothing to lose: only files that replace others wait for the disk.
  if (file.Replaces()) FUnflushed.Add(file.Folder().Handle(), FWaiting.back().Temporary);
  FBytes += bytes;
}

bool TOutputBatch::Full() const {
  return FWaiting.size() >= kMaxWaitingFiles || FBytes >= kMaxWaitingBytes;
}

bool TOutputBatch::Place() {
  const std::size_t replacing = FUnflushed.Size();
  if (!FUnflushed.Flush()) {
    RemoveFrom(0);
    return false;
  }
  std::set<int> replacedIn;
  for (std::size_t i = 0; i < FWaiting.size(); ++i) {
    const TWaiting& waiting = FWaiting[i];
    const int folder = waiting.Folder->Handle();
    // Holding the replaced file keeps the rename from freeing it: it is let go of elsewhere.
    const int replaced = replacing > 1 && waiting.Replaces
                             ? openat(folder, waiting.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)
                             : -1;
    if (!RenameAt(folder, waiting.Temporary, folder, waiting.Name, plReplace)) {
      if (replaced >= 0) close(replaced);
      RemoveFrom(i);
      return false;
    }
    if (replaced >= 0) FReplaced.Release(replaced);
    if (waiting.Replaces) replacedIn.insert(folder);
  }
  // The renames last too; a folder that cannot be flushed leaves them to the system's writeback.
  for (const int folder : replacedIn) SyncFolder(folder);
  FWaiting.clear();
  FBytes = 0;
  return true;
}

void TOutputBatch::RemoveFrom(std::size_t first) {
  for (std::size_t i = first; i < FWaiting.size(); ++i)
    unlinkat(FWaiting[i].Folder->Handle(), FWaiting[i].Temporary.c_str(), 0);
  FWaiting.clear();
  FUnflushed.Clear();
  FBytes = 0;
}

}  // namespace vyn::archive
