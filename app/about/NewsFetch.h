#pragma once
// The news of an update control file, fetched the way the update wizard fetches the control
// file (signature, size limit, time-outs, the browser's trust rules) by an engine of its own,
// on a thread of its own: the windows stay alive however long a server takes to answer.

#include "update/VudIvazoz.h"

#include <atomic>
#include <string>
#include <thread>

namespace vyn {

struct TNewsOutcome {
  std::string Text;       // the [update] "descr" value, at most 2047 characters; "" when none
  int TrustRefusal = 0;   // the engine's message refusing the control file, 0 when none did
  bool TimedOut = false;  // the server was silent or too slow
};

class TNewsFetch {
public:
  // Starts fetching the control file at `url`; `receiveTimeOut` (ms) bounds the server's
  // silence, 0 leaving the engine's own limit.
  TNewsFetch(const std::string& url, int receiveTimeOut);
  // Cancels the fetch and waits for its end.
  ~TNewsFetch();
  TNewsFetch(const TNewsFetch&) = delete;
  TNewsFetch& operator=(const TNewsFetch&) = delete;

  bool Done() const { return FDone; }
  // Ends the fetch at its next wait; may be called again, from the user-interface thread.
  void Cancel();
  bool Cancelled() const { return FCancelled; }
  // Once Done.
  const TNewsOutcome& Outcome() const { return FOutcome; }

private:
  void Run();

  TVudIvazoz FEngine;
  TNewsOutcome FOutcome;
  std::atomic<bool> FCancelled{false};
  std::atomic<bool> FDone{false};
  std::thread FThread;
};

}  // namespace vyn
