// FindFileNoCase over an index of each folder's names (TFolderNames), read once and
// read again only when the folder has changed since (its identity and times differ). A process
// that adds files one by one says so with NoteFileAdded, which keeps the index current without
// reading the folder again: looking up every name of a large folder stays linear. A folder's
// times move by clock ticks, so a folder read in the tick of its last change is read again at
// the next lookup: a change later in that tick would not show in its times.

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"
#include "platform/FolderNames.h"
#include "platform/Folders.h"

namespace vyn {

namespace {

// The folders of one update at most; a process that wanders through more starts afresh.
constexpr size_t KMostFolders = 64;
// Longer than a tick of the clock that stamps files, whatever the kernel's tick rate.
constexpr long KTickNs = 50'000'000;

struct TFolderStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  timespec Modified{};
  timespec Changed{};

  bool operator==(const TFolderStamp& other) const {
    return Device == other.Device && Inode == other.Inode &&
           Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec &&
           Changed.tv_sec == other.Changed.tv_sec && Changed.tv_nsec == other.Changed.tv_nsec;
  }
};

// A stamp from the current tick: changes to come in the same tick would leave it as it is.
bool IsRecent(const TFolderStamp& stamp) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const auto ns = [](const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; };
  return std::max(ns(stamp.Modified), ns(stamp.Changed)) >= ns(now) - KTickNs;
}

bool StampOf(const std::string& folder, TFolderStamp& stamp) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  stamp = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  return true;
}

struct TFolderEntry {
  TFolderStamp Stamp;
  bool Unsure = false;  // read in the tick of its last change
  TFolderNames Names;
};

class TFolderNameIndex {
public:
  // The real names of `folder` that match `name` without regard to case, in byte order; false
  // when the folder cannot be read.
  bool Lookup(const std::string& folder, const std::string& name, std::vector<std::string>& found) {
    std::lock_guard<std::mutex> lock(FMutex);
    TFolderStamp now;
    if (!StampOf(folder, now)) return false;
    auto entry = FFolders.find(folder);
    if (entry == FFolders.end() || entry->second.Unsure || !(entry->second.Stamp == now)) {
      if (FFolders.size() >= KMostFolders) FFolders.clear();
      TFolderEntry read;
      // The stamp from before the reading: a change made meanwhile shows at the next lookup.
      read.Stamp = now;
      read.Unsure = IsRecent(now);
      const TFileDescriptor handle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      std::optional<TFolderNames> names =
          handle.Get() < 0 ? std::nullopt : TFolderNames::List(handle.Get(), nullptr);
      if (!names) return false;
      read.Names = std::move(*names);
      entry = FFolders.insert_or_assign(folder, std::move(read)).first;
    }
    found = entry->second.Names.Matches(name);
    return true;
  }

  void Added(const std::string& folder, const std::string& name) {
    std::lock_guard<std::mutex> lock(FMutex);
    const auto entry = FFolders.find(folder);
    if (entry == FFolders.end()) return;
    entry->second.Names.Add(name);
    // The caller's own change is known: only another process's in the same tick could hide.
    entry->second.Unsure = false;
    if (!StampOf(folder, entry->second.Stamp)) FFolders.erase(entry);
  }

private:
  std::mutex FMutex;
  std::map<std::string, TFolderEntry> FFolders;
};

TFolderNameIndex& Index() {
  static TFolderNameIndex index;
  return index;
}

}  // namespace

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  if (name.empty()) return "";
  const std::string base = IncludeTrailingSlash(folder);
  struct stat info {};
  if (lstat((base + name).c_str(), &info) == 0) return base + name;
  if (name.find('/') != std::string::npos) return "";
  std::string key = folder.empty() ? "." : folder;
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  std::vector<std::string> candidates;
  if (!Index().Lookup(key, name, candidates)) return "";
  // Several entries may differ only in case: the first in byte order is taken, so the answer
  // does not depend on the order the file system lists them in. A name gone since is skipped.
  for (const std::string& candidate : candidates)
    if (lstat((base + candidate).c_str(), &info) == 0) return base + candidate;
  return "";
}

void NoteFileAdded(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  if (!name.empty()) Index().Added(FolderOf(path), name);
}

}  // namespace vyn
