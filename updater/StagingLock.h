#pragma once
// The staging folder, held by one updater at a time: an apply with its start check, and any
// recovery, run under an exclusive lock (flock) on the folder itself, which ends with the
// process however it ends. Only a folder of this user's that nobody else can write is used.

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

  // The folder is a real folder of this user's that others cannot write.
  bool Trusted() const { return FTrusted; }
  bool Held() const { return FHeld; }

private:
  TFileDescriptor FFolder;
  bool FTrusted = false;
  bool FHeld = false;
};

}  // namespace vyn
