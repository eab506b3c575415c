#pragma once
// The time one transfer may take in all (MaxDownloadTime), and the transfers of the run it
// belongs to (MaxRunTime): a server that trickles its bytes just fast enough never stalls, yet
// must not hold a run for ever.

#include <chrono>
#include <optional>

namespace vyn {

using TDeadline = std::optional<std::chrono::steady_clock::time_point>;

// What is left of a run's time for transfers (MaxRunTime); none when the run has no limit.
// Only time spent transferring is counted: a user reading the licence or answering a question
// is not what an attacker who trickles bytes controls.
using TRunTimeLeft = std::optional<std::chrono::steady_clock::duration>;

// Sets `deadline` for the life of the object: `seconds` from now (none when 0 or less), or the
// end of the run's time left when that comes first; the time taken is then spent from it.
class TTransferDeadline {
public:
  TTransferDeadline(TDeadline& deadline, int seconds, TRunTimeLeft& runTimeLeft)
      : FDeadline(deadline), FRunTimeLeft(runTimeLeft), FStart(std::chrono::steady_clock::now()) {
    if (seconds > 0) FDeadline = FStart + std::chrono::seconds(seconds);
    if (FRunTimeLeft && (!FDeadline || FStart + *FRunTimeLeft < *FDeadline))
      FDeadline = FStart + *FRunTimeLeft;
  }
  ~TTransferDeadline() {
    FDeadline.reset();
    if (!FRunTimeLeft) return;
    const auto spent = std::chrono::steady_clock::now() - FStart;
    *FRunTimeLeft =
        spent < *FRunTimeLeft ? *FRunTimeLeft - spent : std::chrono::steady_clock::duration::zero();
  }
  TTransferDeadline(const TTransferDeadline&) = delete;
  TTransferDeadline& operator=(const TTransferDeadline&) = delete;

private:
  TDeadline& FDeadline;
  TRunTimeLeft& FRunTimeLeft;
  std::chrono::steady_clock::time_point FStart;
};

// The transfer time a run may take; none when 0 or less.
inline TRunTimeLeft RunTimeLimit(int seconds) {
  if (seconds <= 0) return std::nullopt;
  return std::chrono::seconds(seconds);
}

inline bool DeadlinePassed(const TDeadline& deadline) {
  return deadline && std::chrono::steady_clock::now() >= *deadline;
}

}  // namespace vyn
