/*
 * Ties one journaled apply transaction to a staging lock and a log, and sends every placement
 * through FTransaction.Place with a callback that writes the incoming file. The object settles
 * once: Commit and HandOver set FSettled, and anything else leaves the destructor to roll back.
 * Commit and RollBack release the lock, while HandOver keeps it held.
 */
#include "update/files/ReleasePlacement.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Folders.h"
#include "update/trust/Sha256.h"
#include "updater/ApplyJournal.h"
#include "updater/ExtractedTree.h"
#include "updater/ReplaceFile.h"

namespace vyn {

// The initialiser order follows the member declarations (FLog, FLock, FTransaction), so the log
// exists before the transaction that takes it, and the lock is taken before anything is journaled.
TReleasePlacement::TReleasePlacement(const std::string& staging, const std::string& logPath,
                                     bool logging, const std::function<void()>& onWait)
    : FLog(logPath, logging),
      FLock(staging, true, onWait),
      FTransaction(staging, JournalFile(CurrentDir()), FLog, false) {}

TReleasePlacement::TReleasePlacement(const std::string& staging, const std::string& logPath,
                                     bool logging, TStagingLock&& lock)
    : FLog(logPath, logging),
      FLock(std::move(lock)),
      FTransaction(staging, JournalFile(CurrentDir()), FLog, false) {}

TReleasePlacement::~TReleasePlacement() {
  // Runs only when neither Commit nor HandOver succeeded and RollBack was not called.
  if (!FSettled) RollBack();
}

bool TReleasePlacement::PlaceMoved(const std::string& from, const std::string& to) {
  return FTransaction.Place(
      to, [&](const std::string& incoming) { return WriteMoved(from, incoming, to); });
}

bool TReleasePlacement::PlaceVerified(const std::string& from, const std::string& to,
                                      const std::string& sha256) {
  const auto hasHash = [&sha256](int fd) {
    TSha256 hash;
    char block[65536];
    off_t at = 0;
    // Reads the already open descriptor by offset until pread returns 0, so the bytes judged are
    // the ones then moved. A 150000-byte file is read as 65536, 65536 and 18928 bytes.
    for (ssize_t n; (n = pread(fd, block, sizeof block, at)) != 0; at += n) {
      if (n < 0) return false;
      hash.Update(block, static_cast<size_t>(n));
    }
    if (Sha256Matches(sha256, hash.HexDigest())) return true;
    // A read error leaves pread's own errno; EBADMSG marks a readable file whose hash differs.
    errno = EBADMSG;
    return false;
  };
  return FTransaction.Place(to, [&](const std::string& incoming) {
    return WriteMovedJudged(from, incoming, to, hasHash);
  });
}

bool TReleasePlacement::PlaceTree(const std::string& extracted, const std::string& target) {
  return PlaceExtractedTree(FTransaction, extracted, target);
}

std::string TReleasePlacement::FailureText() const {
  const TPlacementFailure& failure = FTransaction.Failure();
  // With Path "/x/a", Step "move" and ENOSPC this gives "/x/a : move (No space left on device)";
  // an Error of 0 adds no bracket.
  return failure.Path + " : " + failure.Step +
         (failure.Error != 0 ? " (" + std::string(std::strerror(failure.Error)) + ")" : "");
}

bool TReleasePlacement::Commit() {
  // On failure FSettled stays false, so the destructor still rolls back.
  if (!FTransaction.PutPendingInPlace() || !FTransaction.Commit()) return false;
  FSettled = true;
  FLock.Release();
  return true;
}

bool TReleasePlacement::RollBack() {
  // Set first so that a failed rollback is not tried again by the destructor.
  FSettled = true;
  // A transaction that never started has nothing to undo and counts as put back.
  const bool back = !FTransaction.Started() || FTransaction.RollBack();
  FLock.Release();
  return back;
}

bool TReleasePlacement::HandOver() {
  if (!FTransaction.PutPendingInPlace() || !FTransaction.HandOver()) return false;
  FSettled = true;
  return true;
}

}  // namespace vyn
