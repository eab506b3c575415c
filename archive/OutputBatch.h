#pragma once
// Files written whole under temporary names, waiting to take their names. The data of those
// that replace a file reach the disk before the first of them is renamed, so that after a
// crash each replaced file is whole old or whole new; many of them are written to disk
// together, in one sync of their file system, not one wait for the disk for every file.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/OutputFile.h"
#include "archive/ReplacedFiles.h"
#include "platform/FlushBatch.h"

namespace vyn::archive {

// Neither copied nor moved: it holds the threads that let go of the files it replaced.
class TOutputBatch {
public:
  // Removes the temporary files still waiting; returns once the files it replaced are let go
  // of.
  ~TOutputBatch();

  // Takes `file`, finished and written beside its place, `bytes` long. Its folder must stay
  // open until the batch is placed.
  void Add(TOutputFile& file, std::uint64_t bytes);
  // True when enough waits that it should be placed before more is written: temporary files
  // take room on the disk beside the ones they replace.
  bool Full() const;
  // Writes the waiting files that replace others to disk, then renames each file over its name
  // in the order they were added, and flushes the folders of those that replaced one. False at
  // the first that fails, the rest then removed.
  bool Place();

private:
  struct TWaiting {
    TOutputFolder* Folder;
    std::string Temporary;
    std::string Name;
    bool Replaces;
  };
  void RemoveFrom(std::size_t first);

  std::vector<TWaiting> FWaiting;
  TFlushBatch FUnflushed;  // the waiting files that replace others
  std::uint64_t FBytes = 0;
  TReplacedFiles FReplaced;
};

}  // namespace vyn::archive
