#pragma once
// The end of an apply as its staging folder tells it: the old files are freed by a child of the
// updater that holds the folder's lock to its end, so the apply is over once the lock is free.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace vyn::test {

// Waits up to a minute for nobody to hold the lock of `staging`; false when someone still does.
inline bool AwaitStagingUnlocked(const std::string& staging) {
  const int folder = open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  bool free = false;
  for (int i = 0; i < 6000 && !(free = flock(folder, LOCK_EX | LOCK_NB) == 0); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  close(folder);
  return free;
}

}  // namespace vyn::test
