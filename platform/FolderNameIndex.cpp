// FindFileNoCase over an index of each folder's names by their upper-case form, read once and
// read again only when the folder has changed since (its identity and times differ). A process
// that adds files one by one says so with NoteFileAdded, which keeps the index current without
// reading the folder again: looking up every name of a large folder stays linear. A folder's
// times move by clock ticks, so a folder read in the tick of its last change is read again at
// the next lookup: a change later in that tick would not show in its times.

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/Folders.h"
#include "platform/TextCase.h"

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

struct TFolderNames {
  TFolderStamp Stamp;
  bool Unsure = false;                                 // read in the tick of its last change
  std::map<std::string, std::set<std::string>> Names;  // upper-case form: the real names
};

class TFolderNameIndex {
public:
  // The real names of `folder` that fold to `folded`, in byte order; false when the folder
  // cannot be read.
  bool Lookup(const std::string& folder, const std::string& folded, std::set<std::string>& found) {
    std::lock_guard<std::mutex> lock(FMutex);
    TFolderStamp now;
    if (!StampOf(folder, now)) return false;
    auto entry = FFolders.find(folder);
    if (entry == FFolders.end() || entry->second.Unsure || !(entry->second.Stamp == now)) {
      if (FFolders.size() >= KMostFolders) FFolders.clear();
      TFolderNames names;
      // The stamp from before the reading: a change made meanwhile shows at the next lookup.
      names.Stamp = now;
      names.Unsure = IsRecent(now);
      if (!Read(folder, names)) return false;
      entry = FFolders.insert_or_assign(folder, std::move(names)).first;
    }
    const auto match = entry->second.Names.find(folded);
    if (match != entry->second.Names.end()) found = match->second;
    return true;
  }

  void Added(const std::string& folder, const std::string& name) {
    std::lock_guard<std::mutex> lock(FMutex);
    const auto entry = FFolders.find(folder);
    if (entry == FFolders.end()) return;
    entry->second.Names[UpperAscii(name)].insert(name);
    // The caller's own change is known: only another process's in the same tick could hide.
    entry->second.Unsure = false;
    if (!StampOf(folder, entry->second.Stamp)) FFolders.erase(entry);
  }

private:
  static bool Read(const std::string& folder, TFolderNames& names) {
    DIR* directory = opendir(folder.c_str());
    if (!directory) return false;
    while (const dirent* entry = readdir(directory)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.Names[UpperAscii(name)].insert(name);
    }
    closedir(directory);
    return true;
  }

  std::mutex FMutex;
  std::map<std::string, TFolderNames> FFolders;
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
  std::set<std::string> candidates;
  if (!Index().Lookup(key, UpperAscii(name), candidates)) return "";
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
