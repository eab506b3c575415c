#include "archive/ReplacedFiles.h"

#include <unistd.h>

#include <system_error>

namespace vyn::archive {

namespace {

// Enough waits at once for a disk to work on them together; the threads themselves only wait.
constexpr std::size_t kThreads = 8;
constexpr std::size_t kMaxWaiting = 256;

}  // namespace

TReplacedFiles::~TReplacedFiles() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FDone = true;
  }
  FWork.notify_all();
  for (std::thread& thread : FThreads) thread.join();
}

void TReplacedFiles::Release(int handle) {
  std::unique_lock<std::mutex> lock(FLock);
  try {
    while (FThreads.size() < kThreads) FThreads.emplace_back([this] { Run(); });
  } catch (const std::system_error&) {
    // Fewer threads, or none: see below.
  }
  if (FThreads.empty()) {
    lock.unlock();
    close(handle);
    return;
  }
  FRoom.wait(lock, [this] { return FWaiting.size() < kMaxWaiting; });
  FWaiting.push_back(handle);
  FWork.notify_one();
}

void TReplacedFiles::Run() {
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FWork.wait(lock, [this] { return FDone || !FWaiting.empty(); });
    if (FWaiting.empty()) return;
    const int handle = FWaiting.front();
    FWaiting.pop_front();
    FRoom.notify_one();
    lock.unlock();
    close(handle);
    lock.lock();
  }
}

}  // namespace vyn::archive
