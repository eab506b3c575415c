#pragma once
// New files written beside their targets and put in place together. Their data and the second
// names of the old files they replace reach the disk in one sync of each file system for the
// whole batch, before any of them is renamed over its target: each target is the whole old file
// or the whole new one at every moment and after a crash, for a few syncs per thousand files
// instead of several per file. The journal that names the targets is on disk before the batch
// is put in place.

#include <sys/types.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace vyn {

// Why a file of the batch was not put in place.
struct TPlacementFailure {
  std::string Path;
  std::string Step;
  int Error = 0;  // the system's error, 0 when none applies
};

class TPlacementBatch {
public:
  // The new file for `path` is complete at IncomingName(path), `size` bytes long; with `keep`,
  // the file at `path` is the one the apply replaces, kept under its backup name until the apply
  // is settled.
  void Add(const std::string& path, bool keep, off_t size);
  // A folder whose new entries (a folder made in it, say) must be on disk with the batch.
  void AddFolder(const std::string& folder);

  bool Holds(const std::string& path) const { return FPaths.count(path) != 0; }
  bool Empty() const { return FFiles.empty() && FFolders.empty(); }
  // Enough files or bytes wait: they go in place before more are written.
  bool Full() const;

  // Puts every file in place. The batch is empty afterwards whatever the outcome: a failure
  // leaves what is done to the rollback, which knows every name a file of it can have.
  bool PutInPlace(TPlacementFailure& failure);
  void Clear();

private:
  struct TFile {
    std::string Path;
    bool Keep = false;
    bool Linked = false;  // the old file has its backup name as a second name
  };

  bool KeepOldFiles(TPlacementFailure& failure);
  bool RenameNewFiles(TPlacementFailure& failure);

  std::vector<TFile> FFiles;
  std::unordered_set<std::string> FPaths;
  std::set<std::string> FFolders;
  off_t FBytes = 0;
};

}  // namespace vyn
