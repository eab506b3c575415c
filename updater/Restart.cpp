/*
 * Starts the restart program through StartDetached, either without waiting or watched for a number
 * of seconds. The watched form blocks SIGCHLD, SIGTERM and SIGHUP in the calling thread before the
 * child starts, so a child's end or a session signal that arrives between checks stays pending for
 * sigtimedwait instead of being lost. It then alternates between checking the child with
 * CollectChild and sleeping in sigtimedwait until the deadline. The earlier mask is restored on
 * every return but the interrupted one.
 */
#include "updater/Restart.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/Process.h"

namespace vyn {

namespace {

using TClock = std::chrono::steady_clock;

// A name without '/' gets "./" so it runs from the current folder: "app" becomes "./app", while
// "bin/app" stays as it is.
std::vector<std::string> RestartArguments(const std::string& program,
                                          const std::string& parameters) {
  std::vector<std::string> argv{program.find('/') == std::string::npos ? "./" + program : program};
  if (parameters != " ") argv.push_back(parameters);
  return argv;
}

// Clamped at zero so sigtimedwait never gets a negative wait: 1.5 s left gives {1, 500000000}.
timespec Remaining(TClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - TClock::now());
  const long long ns = left.count() > 0 ? left.count() : 0;
  return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

}  // namespace

void RestartApplication(const std::string& program, const std::string& parameters) {
  if (program.empty()) return;
  StartDetached(RestartArguments(program, parameters));
}

TStartCheck RestartApplicationWatched(const std::string& program, const std::string& parameters,
                                      int seconds, int& status) {
  status = -1;
  if (program.empty()) return TStartCheck::scFailed;
  // The child's end and the signals that end a session are waited for together; the child
  // starts with no signal blocked.
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : {SIGCHLD, SIGTERM, SIGHUP}) sigaddset(&watched, signal);
  sigset_t previous;
  // Blocked before the start, so a SIGCHLD sent before the first sigtimedwait is still pending and
  // wakes it.
  pthread_sigmask(SIG_BLOCK, &watched, &previous);
  const auto restore = [&previous] { pthread_sigmask(SIG_SETMASK, &previous, nullptr); };

  const TProcessResult started = StartDetached(RestartArguments(program, parameters), -1, false);
  if (!started.Started) {
    restore();
    return TStartCheck::scFailed;
  }
  const auto deadline = TClock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int code = -1;
    if (CollectChild(started.Pid, 0, code)) {
      restore();
      status = code;
      return code == 0 ? TStartCheck::scPassed : TStartCheck::scFailed;
    }
    // Still running at the deadline: passed, and the child is left to run.
    if (TClock::now() >= deadline) {
      restore();
      return TStartCheck::scPassed;
    }
    const timespec wait = Remaining(deadline);
    // Returns on a watched signal, on timeout or on interruption; every case loops back to check
    // the child and the deadline, and SIGCHLD only wakes the loop.
    const int signal = sigtimedwait(&watched, nullptr, &wait);
    // The mask is not restored here, so these signals stay blocked while the caller settles.
    if (signal == SIGTERM || signal == SIGHUP) {
      status = signal;
      return TStartCheck::scInterrupted;
    }
  }
}

}  // namespace vyn
