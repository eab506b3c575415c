#include "update/wizard/StagingWait.h"

#include <QEventLoop>
#include <QMetaObject>
#include <chrono>

#include "updater/StagingLock.h"

namespace vyn {

namespace {

// How often the waiting thread tries again: a lock gives no word when it is released.
constexpr std::chrono::milliseconds KRetry{100};

}  // namespace

TStagingWait::TStagingWait(std::string staging) : FStaging(std::move(staging)) {}

TStagingWait::~TStagingWait() {
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    FEnded = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

std::unique_ptr<TStagingLock> TStagingWait::Take(const std::function<void()>& onWait) {
  auto first = std::make_unique<TStagingLock>(FStaging, false);
  if (first->Held()) return first;
  if (!first->Trusted()) return nullptr;
  first.reset();
  if (onWait) onWait();
  QEventLoop loop;
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    if (FCancelled) return nullptr;
    FLoop = &loop;
  }
  FThread = std::thread([this] { TryUntilHeld(); });
  loop.exec();
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    FEnded = true;
    FLoop = nullptr;
  }
  FWake.notify_all();
  FThread.join();
  const std::lock_guard<std::mutex> lock(FMutex);
  // Taken just as the wait was cancelled: given up again at once.
  if (FCancelled) FTaken.reset();
  return std::move(FTaken);
}

void TStagingWait::Cancel() {
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    FCancelled = true;
    if (FLoop) QMetaObject::invokeMethod(FLoop, &QEventLoop::quit, Qt::QueuedConnection);
  }
  FWake.notify_all();
}

bool TStagingWait::Cancelled() const {
  const std::lock_guard<std::mutex> lock(FMutex);
  return FCancelled;
}

void TStagingWait::TryUntilHeld() {
  std::unique_lock<std::mutex> lock(FMutex);
  while (!FCancelled && !FEnded) {
    lock.unlock();
    auto attempt = std::make_unique<TStagingLock>(FStaging, false);
    lock.lock();
    // A folder that stopped being a private one is the release's to refuse.
    if (attempt->Held() || !attempt->Trusted()) {
      if (attempt->Held()) FTaken = std::move(attempt);
      break;
    }
    FWake.wait_for(lock, KRetry, [this] { return FCancelled || FEnded; });
  }
  if (FLoop) QMetaObject::invokeMethod(FLoop, &QEventLoop::quit, Qt::QueuedConnection);
}

}  // namespace vyn
