#pragma once
// Putting new files in place so that the whole apply can be undone: each target is journaled
// before it is touched, its old file kept beside it under its backup name, and the new file
// renamed over it, so that at every moment it is the whole old file or the whole new one. New
// files wait in batches, put in place together with a few syncs for the whole batch.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "updater/ApplyJournal.h"
#include "updater/PlacementBatch.h"
#include "updater/UpdaterLog.h"

namespace vyn {

class TApplyTransaction {
public:
  // Makes the new file at the path it is given, beside the target; false when it cannot.
  using TWriter = std::function<bool(const std::string& incoming)>;

  // `staging` (with its trailing '/') is the folder the staged files lie in; the journal at
  // `journal` is written from the first Place. With `detachedCleanup`, the backups go in a
  // child of this process after the commit (the updater); else before Commit returns.
  TApplyTransaction(const std::string& staging, const std::string& journal, const TUpdaterLog& log,
                    bool detachedCleanup = true);
  TApplyTransaction(const TApplyTransaction&) = delete;
  TApplyTransaction& operator=(const TApplyTransaction&) = delete;

  // Puts the file `write` makes in place of `target` (relative to the current folder, in a
  // folder that exists): at once when the batch it joins is full, else by PutPendingInPlace at
  // the latest. False, with the failed step in the log, when any step fails; the apply is then
  // to be rolled back (a whole batch may have failed with it).
  bool Place(const std::string& target, const TWriter& write);
  // Puts every file that waits in place: before a program of the update runs, and before the
  // apply counts as complete. False, with the failed step in the log, as Place.
  bool PutPendingInPlace();
  // Makes `folder` (relative to the current folder) with its missing parents, each journaled.
  bool MakeFolders(const std::string& folder);
  // A staged component that is used up once the apply is committed; until then it stays, so
  // that an apply rolled back or interrupted can be made again whole. Only the very file seen
  // now is removed: one staged under that name by another run since is not this apply's.
  void RemoveOnCommit(const std::string& staged);

  // Why the last step that failed did: the target, the step and the system's error (0 none).
  const TPlacementFailure& Failure() const { return FFailure; }
  // Files were placed: the journal was started.
  bool Started() const { return FJournal.Started(); }
  // Takes up the journal `contents` read from this transaction's journal, begun and handed
  // over by another process (the engine placing the files of the same release): its files are
  // this apply's, put back with the rest or committed with them. False when it cannot be
  // appended to.
  bool Adopt(const TJournalContents& contents);
  // Every file is in place and the rest of the apply is the updater's: the journal says so
  // and is left to it. False when the journal cannot say so; nothing is undone then.
  bool HandOver();

  // The journal of an earlier apply that could not be settled is set aside: this apply takes
  // over from it once committed whole, and it is back when this apply is rolled back or
  // places nothing. False when it cannot be set aside.
  bool TakeOver();
  // Every file is in place and the start check begins: an interruption from now on keeps
  // them (the journal says so).
  void MarkApplied();
  // Everything is applied: the journal says so, then the backups and the journal go. False
  // when the journal cannot say so; nothing is undone then.
  bool Commit();
  // Everything is put back; the journal goes only when all of it is, for a later try.
  bool RollBack();

private:
  std::optional<std::string> ResolvedTarget(const std::string& target);
  // Logs why `target` was not placed, with the system's text for `error` unless it is 0; false.
  bool CannotPlace(const std::string& target, const std::string& step, int error);

  bool Record(const TJournalEntry& entry);
  bool SyncJournal();
  void GiveBackUnsettled();

  std::string FStaging;      // with its trailing '/'
  std::string FRealStaging;  // without it, as it really is; "" when it cannot be resolved
  std::map<std::string, std::string> FRealFolders;  // target folders as given, as they really are
  const TUpdaterLog& FLog;
  TJournalWriter FJournal;
  std::vector<TJournalEntry> FEntries;
  std::map<std::string, TJournalKind> FJournaled;  // the kind each path was journaled as
  std::set<std::string> FKept;     // replaced files whose backup is made or on its way
  TPlacementBatch FBatch;          // new files written, waiting to be put in place
  std::set<std::string> FFolders;  // folders whose renames must be durable before the end
  // Staged components to remove once committed, with the file each was when used.
  std::vector<std::pair<std::string, ino_t>> FUsedUp;
  bool FDetachedCleanup;
  TPlacementFailure FFailure;
  std::string FUnsettled;  // the journal set aside by TakeOver; "" when none
};

}  // namespace vyn
