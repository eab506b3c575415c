/*
 * Push, Run, Drain and Finish share one mutex and one condition variable, notified after every
 * change to the queue, the waiting bytes, FWriting or FFailed, so each waiter rechecks its own
 * condition.
 */
#include "archive/WriterThread.h"

#include <system_error>

namespace vyn::archive {

bool TWriterThread::WriteOne(const TDecompressed& file) {
  try {
    return FWrite(file);
  } catch (...) {
    return false;  // nothing may leave the thread; the file counts as not written
  }
}

bool TWriterThread::Push(TDecompressed file) {
  std::unique_lock<std::mutex> lock(FMutex);
  if (FFailed) return false;
  // Once FFinishing is set no thread is started again, so Push writes on the caller's thread.
  if (!FThread.joinable() && !FFinishing) {
    try {
      FThread = std::thread(&TWriterThread::Run, this);
    } catch (const std::system_error&) {
      FFinishing = true;  // no thread: every file is written by the caller from now on
    }
  }
  if (!FThread.joinable()) {
    lock.unlock();
    if (WriteOne(file)) return true;
    lock.lock();
    FFailed = true;
    return false;
  }
  const std::uint64_t bytes = file.Data.size();
  // When nothing waits, a file of any size is let in: a 20 MiB file queued alone does not wait
  // forever.
  FChanged.wait(
      lock, [&] { return FFailed || FWaitingBytes == 0 || FWaitingBytes + bytes <= kMostWaiting; });
  if (FFailed) return false;
  FWaitingBytes += bytes;
  FQueue.push_back(std::move(file));
  lock.unlock();
  FChanged.notify_all();
  return true;
}

bool TWriterThread::Drain() {
  std::unique_lock<std::mutex> lock(FMutex);
  // FWriting keeps Drain from returning while the last file taken from the queue is still being
  // written.
  FChanged.wait(lock, [&] { return FFailed || (FQueue.empty() && !FWriting); });
  return !FFailed;
}

bool TWriterThread::Finish() {
  {
    const std::lock_guard<std::mutex> lock(FMutex);
    FFinishing = true;
  }
  FChanged.notify_all();
  if (FThread.joinable()) FThread.join();
  return !FFailed;
}

void TWriterThread::Run() {
  std::unique_lock<std::mutex> lock(FMutex);
  for (;;) {
    FChanged.wait(lock, [&] { return !FQueue.empty() || FFinishing; });
    // After Finish the queue is still written out; the thread ends only once it is empty.
    if (FQueue.empty()) return;
    const TDecompressed file = std::move(FQueue.front());
    FQueue.pop_front();
    FWriting = true;
    lock.unlock();
    const bool written = WriteOne(file);
    lock.lock();
    FWriting = false;
    FWaitingBytes -= file.Data.size();
    if (!written) {
      FFailed = true;
      // Dropping the queue and its bytes wakes any Push waiting for room, which then sees FFailed.
      FQueue.clear();
      FWaitingBytes = 0;
    }
    FChanged.notify_all();
  }
}

}  // namespace vyn::archive
