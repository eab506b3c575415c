#pragma once
// Files written and closed unflushed whose data must reach the disk before they replace other
// files. A lone file is flushed by itself; more are flushed with one sync of each file system
// they lie on, one wait for its disk however many files it holds.

#include <cstddef>
#include <string>
#include <vector>

namespace vyn {

class TFlushBatch {
public:
  // The file `name` in the folder open as `folder`, which stays open until Flush.
  void Add(int folder, std::string name) { FFiles.push_back({folder, std::move(name)}); }
  std::size_t Size() const { return FFiles.size(); }
  // Writes them all to disk and forgets them; false when one could not be.
  bool Flush();
  void Clear() { FFiles.clear(); }

private:
  struct TFile {
    int Folder;
    std::string Name;
  };
  std::vector<TFile> FFiles;
};

}  // namespace vyn
