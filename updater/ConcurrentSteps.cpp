#include "updater/ConcurrentSteps.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace vyn {

namespace {

// Enough to keep a disk's queue busy; more buys nothing on one file system.
constexpr size_t KMaxThreads = 16;
constexpr size_t KStepsPerThread = 64;

}  // namespace

void RunConcurrently(size_t count, const std::function<void(size_t)>& step) {
  const size_t threads = std::min(KMaxThreads, count / KStepsPerThread);
  if (threads < 2) {
    for (size_t i = 0; i < count; ++i) step(i);
    return;
  }
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) step(i);
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < threads; ++i) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace vyn
