#pragma once
// The files of one release placed as one transaction. Every file the engine places goes through
// the updater's journaled transaction, in the journal of the install: a failure at any of them,
// a kill or a full disk puts every one of them back. A release with application components
// hands the same journal on to the updater, whose apply then covers them too. The staging
// folder stays locked from the first download to the end: one run at a time.

#include <functional>
#include <string>

#include "updater/ApplyTransaction.h"
#include "updater/StagingLock.h"
#include "updater/UpdaterLog.h"

namespace vyn {

class TReleasePlacement {
public:
  // Locks `staging` (with its trailing '/'), waiting for another run that holds it (calling
  // `onWait` once first); the journal is that of the current folder, the install's. Steps are
  // logged to `logPath` when `logging`.
  TReleasePlacement(const std::string& staging, const std::string& logPath, bool logging,
                    const std::function<void()>& onWait);
  // The same with the lock of `staging` already held by the caller.
  TReleasePlacement(const std::string& staging, const std::string& logPath, bool logging,
                    TStagingLock&& lock);
  // A release neither committed nor handed over is put back.
  ~TReleasePlacement();
  TReleasePlacement(const TReleasePlacement&) = delete;
  TReleasePlacement& operator=(const TReleasePlacement&) = delete;

  TApplyTransaction& Transaction() { return FTransaction; }
  // Places the plain file `from` (never through a link) at `to`, which it replaces with the
  // owner and mode that file hands on; moved, or copied across file systems.
  bool PlaceMoved(const std::string& from, const std::string& to);
  // The same for a file that must have the SHA-256 `sha256`, hashed from the open file that is
  // then moved: a file put in its place after it was checked is not placed (EBADMSG), and
  // neither are other bytes.
  bool PlaceVerified(const std::string& from, const std::string& to, const std::string& sha256);
  // Places every file below the folder `extracted` under `target` ("" the current folder),
  // folders included.
  bool PlaceTree(const std::string& extracted, const std::string& target);
  // Why the last step failed: the file, the step and the system's text.
  std::string FailureText() const;
  int FailureError() const { return FTransaction.Failure().Error; }

  // Every file is in place, the journal settled and the lock given up. False, with nothing
  // undone, when a last file could not be put in place: roll back then.
  bool Commit();
  // Every file placed is put back.
  bool RollBack();
  // Every file is in place and the journal says the rest is the updater's, to which the lock
  // (LockDescriptor) is passed on. False when a last file could not be put in place or the
  // journal cannot say so: roll back then.
  bool HandOver();
  int LockDescriptor() const { return FLock.Descriptor(); }
  // A file was placed (or tried): there is something to put back.
  bool Placed() const { return FTransaction.Started(); }

private:
  TUpdaterLog FLog;
  TStagingLock FLock;
  TApplyTransaction FTransaction;
  bool FSettled = false;
};

}  // namespace vyn
