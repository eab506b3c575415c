#pragma once
// The staging folder's lock, waited for on a thread of its own while another run holds it: the
// dialog that waits goes on drawing itself and answering the user, and can stop waiting.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class QEventLoop;

namespace vyn {

class TStagingLock;

class TStagingWait {
public:
  explicit TStagingWait(std::string staging);
  ~TStagingWait();
  TStagingWait(const TStagingWait&) = delete;
  TStagingWait& operator=(const TStagingWait&) = delete;

  // The lock of the staging folder: taken at once when it is free; else `onWait` is called and
  // the caller's events go on being handled until it is free or Cancel is called. nullptr when
  // cancelled, and when the folder is no private one of this user's (no lock is used then).
  std::unique_ptr<TStagingLock> Take(const std::function<void()>& onWait);
  // Stops a Take under way; called from within the events it handles.
  void Cancel();
  bool Cancelled() const;

private:
  void TryUntilHeld();

  const std::string FStaging;
  mutable std::mutex FMutex;
  std::condition_variable FWake;
  bool FCancelled = false;
  bool FEnded = false;  // the waiting thread is to end
  std::unique_ptr<TStagingLock> FTaken;
  QEventLoop* FLoop = nullptr;
  std::thread FThread;
};

}  // namespace vyn
