#pragma once
// The files that an extraction replaced, let go of on a few threads of their own. Freeing a
// file's blocks may wait for the disk, once for every file on a file system that discards
// freed blocks at once; those waits then overlap with each other and with the extraction.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vyn::archive {

// Neither copied nor moved: its threads hold it.
class TReplacedFiles {
public:
  // Returns once every file handed over is let go of.
  ~TReplacedFiles();

  // Takes `handle`, the last hold on a replaced file, and closes it on another thread (on this
  // one when no thread can be started); waits while many are waiting already.
  void Release(int handle);

private:
  void Run();

  std::mutex FLock;
  std::condition_variable FWork;
  std::condition_variable FRoom;
  std::deque<int> FWaiting;
  std::vector<std::thread> FThreads;
  bool FDone = false;
};

}  // namespace vyn::archive
