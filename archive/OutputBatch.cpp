#include "archive/OutputBatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace vyn::archive {

namespace {

constexpr std::size_t kMaxWaitingFiles = 4096;
constexpr std::uint64_t kMaxWaitingBytes = 64 << 20;

bool SyncFile(int folder, const std::string& name) {
  const int handle = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (handle < 0) return false;
  const bool synced = fsync(handle) == 0;
  close(handle);
  return synced;
}

}  // namespace

TOutputBatch::~TOutputBatch() {
  RemoveFrom(0);
}

void TOutputBatch::Add(TOutputFile& file, std::uint64_t bytes) {
  FWaiting.push_back({&file.Folder(), file.HandOver(), file.Name(), file.Replaces()});
  FBytes += bytes;
}

bool TOutputBatch::Full() const {
  return FWaiting.size() >= kMaxWaitingFiles || FBytes >= kMaxWaitingBytes;
}

bool TOutputBatch::Place() {
  const auto replacing = static_cast<std::size_t>(std::count_if(
      FWaiting.begin(), FWaiting.end(), [](const TWaiting& waiting) { return waiting.Replaces; }));
  if (!Sync(replacing)) {
    RemoveFrom(0);
    return false;
  }
  for (std::size_t i = 0; i < FWaiting.size(); ++i) {
    const TWaiting& waiting = FWaiting[i];
    const int folder = waiting.Folder->Handle();
    // Holding the replaced file keeps the rename from freeing it: it is let go of elsewhere.
    const int replaced = replacing > 1 && waiting.Replaces
                             ? openat(folder, waiting.Name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)
                             : -1;
    if (renameat(folder, waiting.Temporary.c_str(), folder, waiting.Name.c_str()) != 0) {
      if (replaced >= 0) close(replaced);
      RemoveFrom(i);
      return false;
    }
    if (replaced >= 0) FReplaced.Release(replaced);
  }
  FWaiting.clear();
  FBytes = 0;
  return true;
}

bool TOutputBatch::Sync(std::size_t replacing) const {
  if (replacing == 0) return true;  // a new name has nothing to lose
  if (replacing == 1) {
    const TWaiting& only = *std::find_if(FWaiting.begin(), FWaiting.end(),
                                         [](const TWaiting& waiting) { return waiting.Replaces; });
    return SyncFile(only.Folder->Handle(), only.Temporary);
  }
  // One sync of each file system costs one wait for its disk, however many files it holds.
  std::set<int> folders;
  for (const TWaiting& waiting : FWaiting)
    if (waiting.Replaces) folders.insert(waiting.Folder->Handle());
  std::set<dev_t> synced;
  for (const int folder : folders) {
    struct stat st {};
    if (fstat(folder, &st) != 0 || (synced.insert(st.st_dev).second && syncfs(folder) != 0))
      return false;
  }
  return true;
}

void TOutputBatch::RemoveFrom(std::size_t first) {
  for (std::size_t i = first; i < FWaiting.size(); ++i)
    unlinkat(FWaiting[i].Folder->Handle(), FWaiting[i].Temporary.c_str(), 0);
  FWaiting.clear();
  FBytes = 0;
}

}  // namespace vyn::archive
