#pragma once
// The time one transfer may take in all (MaxDownloadTime), and the run it belongs to
// (MaxRunTime): a server that trickles its bytes just fast enough never stalls, yet must not
// hold a run for ever.

#include <chrono>
#include <optional>

namespace vyn {

using TDeadline = std::optional<std::chrono::steady_clock::time_point>;

// Sets `deadline` for the life of the object: `seconds` from now (none when 0 or less), or the
// run's end when that comes first.
class TTransferDeadline {
public:
  TTransferDeadline(TDeadline& deadline, int seconds, const TDeadline& runDeadline)
      : FDeadline(deadline) {
    if (seconds > 0) FDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (runDeadline && (!FDeadline || *runDeadline < *FDeadline)) FDeadline = runDeadline;
  }
  ~TTransferDeadline() { FDeadline.reset(); }
  TTransferDeadline(const TTransferDeadline&) = delete;
  TTransferDeadline& operator=(const TTransferDeadline&) = delete;

private:
  TDeadline& FDeadline;
};

// The end of a run that may take `seconds` from now; none when 0 or less.
inline TDeadline RunDeadline(int seconds) {
  if (seconds <= 0) return std::nullopt;
  return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

inline bool DeadlinePassed(const TDeadline& deadline) {
  return deadline && std::chrono::steady_clock::now() >= *deadline;
}

}  // namespace vyn
