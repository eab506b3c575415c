// Receiving a download's bytes into its temporary file against everything they must hold to:
// the engine's size limit and the file's own, the announced size, the deadline, cancel and
// the hash the control file gives; then putting a download that passed in place.

#include <algorithm>
#include <chrono>

#include "update/VudIvazoz.h"
#include "update/log/LogMask.h"
#include "update/log/SystemError.h"
#include "update/transfer/Download.h"
#include "update/transfer/TransferDeadline.h"
#include "update/transfer/TransferTarget.h"
#include "update/transfer/TransferTemporary.h"
#include "update/transfer/UnpackDownload.h"
#include "update/trust/Sha256.h"

namespace vyn {

namespace {
constexpr size_t KReadBlockSize = 4096;
// Often enough for windows to paint and a Cancel click to land, rarely enough that a fast
// transfer does not spend its time in the event loop.
constexpr auto KEventsInterval = std::chrono::milliseconds(5);
}  // namespace

TVudIvazoz::TReceipt TVudIvazoz::ReceiveBody(TDownload& download, TTemporaryFile& temporary) {
  TInternetRequest& request = *download.Request;
  const std::string& target = download.Target;
  const int64_t size = download.Size;
  TReceipt r;
  r.Cancelled = FCancelled;
  r.Total = download.Partial ? download.Partial->ResumedBytes() : 0;
  if (r.Cancelled) return r;
  std::chrono::steady_clock::time_point lastEvents;
  // Shows how far the transfer is and asks whether it goes on; true once it is cancelled.
  const auto progressCancels = [&] {
    DoFileProgress(target, r.Total, size);
    r.Cancelled = FCancelled;
    DoProgressCancel(r.Cancelled);
    return r.Cancelled;
  };
  // Each network block is checked in blocks of 4096 bytes, then written and hashed where the
  // library holds it.
  const TInternetRequest::TSink sink = [&](const char* data, size_t length) {
    size_t taken = 0;
    while (taken < length) {
      const size_t n = std::min(KReadBlockSize, length - taken);
      if (r.Total + static_cast<int64_t>(n) > download.MaxSize) {
        r.TooLong = true;
        break;
      }
      taken += n;
      r.Total += static_cast<int64_t>(n);
      r.Received = true;
      if (progressCancels()) break;
      if (DeadlinePassed(FTransferDeadline)) {
        r.ReadError = r.TimedOut = true;
        break;
      }
    }
    temporary.Write(data, taken);
    r.Stopped = taken < length || r.Cancelled || r.TimedOut;
    return !r.Stopped;
  };
  const auto eventsDue = [&] {
    return std::chrono::steady_clock::now() - lastEvents >= KEventsInterval;
  };
  // The windows get their turn between network reads, outside the library.
  do {
    UserInterface().ProcessPendingEvents();
    lastEvents = std::chrono::steady_clock::now();
  } while (!request.Receive(sink, eventsDue));
  if (!r.Stopped && request.ErrorCode() == 0) {
    // The end of the body is a last, empty block: shown, and a last chance to cancel.
    progressCancels();
  } else if (!r.Stopped) {
    r.ReadError = true;
    r.TimedOut = IsTimeoutError(request.ErrorCode()) ||
                 (request.Cancelled() && DeadlinePassed(FTransferDeadline));
    if (request.Cancelled() && !r.TimedOut) {
      r.Cancelled = true;
      LogStatus(msgCancelled, "", 0, 0);
    }
  }
  return r;
}

bool TVudIvazoz::ReceiveWithChecks(TDownload& download, TTemporaryFile& temporary) {
  TReceipt r = ReceiveBody(download, temporary);
  const TInternetRequest& request = *download.Request;
  // A transfer the checks stopped failed for their reason, not for the network's.
  if (r.ReadError)
    SetLastSystemError(r.Stopped ? 0 : request.ErrorCode(), r.Stopped ? "" : request.ErrorText());
  download.Request.reset();
  temporary.Finish();
  FCancelled = r.Cancelled;
  // An FTP file is checked against its listed size as an HTTP body is against its length.
  if (r.TooLong || (download.Size > 0 && !r.ReadError && r.Total != download.Size)) {
    r.ReadError = true;
    LogStatus(msgSizeMismatch, MaskUrlPassword(download.ProxyAddress), 20, 10);
  }
  if (r.TooLong) FTransferFailure = tfTooLarge;
  if (r.TimedOut) {
    FTransferFailure = tfTimedOut;
    if (DeadlinePassed(FTransferDeadline))
      LogStatus(msgTimeLimit, MaskUrlPassword(download.Url), 2, 10);
  }
  // Bytes other than the control file promised are a failed transfer like a short body.
  const bool otherBytes = !download.Check.Sha256.empty() && !r.ReadError &&
                          !Sha256Matches(download.Check.Sha256, temporary.Sha256());
  // An empty answer counts as a failed transfer, so it must not replace the target either.
  if (!r.Cancelled && !r.ReadError && !otherBytes && r.Received) return true;
  temporary.Release();
  // Bytes cut short wait for the next try; wrong ones go.
  std::optional<TPartialDownload>& partial = download.Partial;
  const bool cutShort = (r.Cancelled || r.ReadError) && !r.TooLong && !otherBytes;
  if (!(cutShort && partial && partial->KeepForNextTry())) {
    DiscardTemporary(*this, temporary.Path());
    if (partial) partial->Forget();
  }
  return false;
}

bool TVudIvazoz::PlaceDownload(TDownload& download, TTemporaryFile& temporary, bool uncompress) {
  const std::string& target = download.Target;
  const TOldTarget old = LookAtTarget(target);
  const unsigned mode = TargetFileMode(old, temporary.Head(), FileCreationMask());
  bool placed = DeleteOldTarget(*this, target, old);
  if (!MoveToTarget(*this, temporary, target, mode, download.Check.Durable)) placed = false;
  if (download.Partial) download.Partial->Forget();
  CustomProcess(target);
  // Only a file that is really in place is unpacked.
  if (uncompress && placed) UnpackDownload(*this, target, false);
  if (placed) FTransferFailure = tfNone;
  return placed;
}

}  // namespace vyn
