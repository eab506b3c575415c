#pragma once
// The time one transfer may take in all (MaxDownloadTime): a server that trickles its bytes just
// fast enough never stalls, yet must not hold a run for ever.

#include <chrono>
#include <optional>

namespace vyn {

using TDeadline = std::optional<std::chrono::steady_clock::time_point>;

// Sets `deadline` for the life of the object: `seconds` from now, none when 0 or less.
class TTransferDeadline {
public:
  TTransferDeadline(TDeadline& deadline, int seconds) : FDeadline(deadline) {
    if (seconds > 0) FDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  }
  ~TTransferDeadline() { FDeadline.reset(); }
  TTransferDeadline(const TTransferDeadline&) = delete;
  TTransferDeadline& operator=(const TTransferDeadline&) = delete;

private:
  TDeadline& FDeadline;
};

inline bool DeadlinePassed(const TDeadline& deadline) {
  return deadline && std::chrono::steady_clock::now() >= *deadline;
}

}  // namespace vyn
