#pragma once
// The staging folder, held by one updater at a time: an apply with its start check, and any
// recovery, and a run of the engine from its first download, run under an exclusive lock
// (flock) on the folder itself, which ends with the last process holding it however it ends. Only a
// folder of this user's that nobody else can write is used.

#include <functional>
#include <string>

#include "platform/FileDescriptor.h"

namespace vyn {

class TStagingLock {
public:
  // Opens `staging` (it may end with '/'), never through a link, and locks it when it is to
  // be trusted. With `wait`, waits for another holder, calling `onWait` once first; without,
  // gives up at once.
  TStagingLock(const std::string& staging, bool wait, const std::function<void()>& onWait = {});
  // The same, taking over first the lock the starter passed on as the descriptor `inherited`
  // (a run that hands over keeps the folder locked until the updater's end): used only when it
  // is this very folder.
  TStagingLock(const std::string& staging, int inherited, bool wait,
               const std::function<void()>& onWait = {});

  // The folder is a real folder of this user's that others cannot write.
  bool Trusted() const { return FTrusted; }
  bool Held() const { return FHeld; }
  // The open folder the lock is on, to pass on to the updater; -1 when none.
  int Descriptor() const { return FFolder.Get(); }
  // Gives the lock up before the object goes.
  void Release();

private:
  TFileDescriptor FFolder;
  bool FTrusted = false;
  bool FHeld = false;
};

}  // namespace vyn
