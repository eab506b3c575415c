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

  // The journal lies in `staging` (with its trailing '/'); it is written from the first Place.
  TApplyTransaction(const std::string& staging, const TUpdaterLog& log);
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
  // that an apply rolled back or interrupted can be made again whole.
  void RemoveOnCommit(const std::string& staged);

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
  std::set<std::string> FKept;       // replaced files whose backup is made or on its way
  TPlacementBatch FBatch;            // new files written, waiting to be put in place
  std::set<std::string> FFolders;    // folders whose renames must be durable before the end
  std::vector<std::string> FUsedUp;  // staged components to remove once committed
  std::string FUnsettled;            // the journal set aside by TakeOver; "" when none
};

}  // namespace vyn
