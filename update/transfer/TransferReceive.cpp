// Receiving a download's bytes into its temporary file against everything they must hold to:
// the engine's size limit and the file's own, the announced size, the deadline, cancel and
// the hash the control file gives; then putting a download that passed in place.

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

bool TVudIvazoz::ReceiveWithChecks(TDownload& download, TTemporaryFile& temporary) {
  TInternetRequest& request = *download.Request;
  std::optional<TPartialDownload>& partial = download.Partial;
  const std::string& target = download.Target;
  const int64_t size = download.Size;
  const int64_t maxSize = download.MaxSize;
  bool received = false;
  bool cancel = FCancelled;
  bool readError = false;
  bool tooLong = false;
  bool timedOut = false;
  int64_t total = partial ? partial->ResumedBytes() : 0;
  if (!cancel) {
    std::chrono::steady_clock::time_point lastEvents;
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastEvents >= KEventsInterval) {
        lastEvents = now;
        UserInterface().ProcessPendingEvents();
      }
      // The block is written and hashed where the request holds it: one copy fewer per byte.
      const char* block = nullptr;
      const long n = request.ReadInPlace(block, KReadBlockSize);
      if (n < 0) {
        readError = true;
        timedOut = IsTimeoutError(request.ErrorCode()) ||
                   (request.Cancelled() && DeadlinePassed(FTransferDeadline));
        if (request.Cancelled() && !timedOut) {
          cancel = true;
          LogStatus(msgCancelled, "", 0, 0);
        }
        break;
      }
      if (total + n > maxSize) {
        tooLong = true;
        break;
      }
      temporary.Write(block, static_cast<size_t>(n));
      total += n;
      DoFileProgress(target, total, size);
      cancel = FCancelled;
      DoProgressCancel(cancel);
      if (n > 0) received = true;
      if (n == 0 || cancel) break;
      if (DeadlinePassed(FTransferDeadline)) {
        readError = timedOut = true;
        break;
      }
    }
  }

  if (readError) SetLastSystemError(request.ErrorCode(), request.ErrorText());
  download.Request.reset();
  temporary.Finish();
  FCancelled = cancel;
  // An FTP file is checked against its listed size as an HTTP body is against its length.
  if (tooLong || (size > 0 && !readError && total != size)) {
    readError = true;
    LogStatus(msgSizeMismatch, MaskUrlPassword(download.ProxyAddress), 20, 10);
  }
  if (tooLong) FTransferFailure = tfTooLarge;
  if (timedOut) {
    FTransferFailure = tfTimedOut;
    if (DeadlinePassed(FTransferDeadline))
      LogStatus(msgTimeLimit, MaskUrlPassword(download.Url), 2, 10);
  }
  // Bytes other than the control file promised are a failed transfer like a short body.
  const bool otherBytes = !download.Check.Sha256.empty() && !readError &&
                          !Sha256Matches(download.Check.Sha256, temporary.Sha256());
  // An empty answer counts as a failed transfer, so it must not replace the target either.
  if (!cancel && !readError && !otherBytes && received) return true;
  temporary.Release();
  // Bytes cut short wait for the next try; wrong ones go.
  const bool cutShort = (cancel || readError) && !tooLong && !otherBytes;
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
