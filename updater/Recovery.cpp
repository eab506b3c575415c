/*
 * Settles the journal an interrupted apply left in the install folder. A finished apply, or one
 * cut off during its start check, keeps its files and loses its backups; any other apply is rolled
 * back. An unsettled journal from an apply that took over is handled around it, and a journal goes
 * only once all is settled.
 */
#include "updater/Recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "platform/Folders.h"
#include "platform/SyncFolder.h"
#include "updater/ApplyJournal.h"
#include "updater/HandoffFile.h"
#include "updater/Rollback.h"
#include "updater/StagingJournals.h"
#include "updater/StagingLock.h"

namespace vyn {

namespace {

bool IsPresent(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

TRecovery SettleJournal(const std::string& journal, const TUpdaterLog& log) {
  const std::optional<TJournalContents> contents = ReadJournal(journal);
  if (!contents) return TRecovery::rcNothing;
  log.WriteAlways("Upd interrupted update found : " + journal);
  // An unreadable journal names nothing to act on, so nothing is touched and the journal is kept.
  if (!contents->Readable) {
    log.WriteAlways("Upd journal refused : " + journal);
    return TRecovery::rcIncomplete;
  }
  for (const std::string& line : contents->Refused)
    log.WriteAlways("Upd journal entry refused : " + line);
  // Refused entries are logged and keep the journal in place, yet the readable entries are still
  // settled.
  bool settled = contents->Refused.empty();
  // An apply whose start check was cut short (the session ended, say) was complete: only the
  // check itself undoes it.
  const bool kept = contents->Finished || contents->CheckPending;
  if (kept)
    RemoveBackups(contents->Entries);
  else
    settled = RollBackEntries(contents->Entries, log) && settled;
  if (!settled || unlink(journal.c_str()) != 0) {
    log.WriteAlways("Upd rollback incomplete, journal kept : " + journal);
    return TRecovery::rcIncomplete;
  }
  // Syncs the folder so that the journal's removal is durable.
  SyncFolder(FolderOf(journal));
  log.WriteAlways(contents->Finished       ? "Upd finished update settled"
                  : contents->CheckPending ? "Upd update kept, its start check was interrupted"
                                           : "Upd update rolled back");
  return kept ? TRecovery::rcFinished : TRecovery::rcRolledBack;
}

}  // namespace

TRecovery RecoverInterruptedApply(const std::string& staging, const std::string& install,
                                  const TUpdaterLog& log) {
  MoveStagingJournals(staging, install, log);
  const std::string journal = JournalFile(install);
  const std::string unsettled = UnsettledJournalFile(install);
  // An apply that took over from a journal that could not be settled was interrupted too.
  bool takingOver = IsPresent(unsettled);
  // An unsettled journal with no journal beside it is settled like an ordinary one, under the
  // journal's name.
  if (takingOver && !IsPresent(journal)) {
    takingOver = false;
    if (std::rename(unsettled.c_str(), journal.c_str()) != 0) return TRecovery::rcIncomplete;
  }
  const TRecovery result = SettleJournal(journal, log);
  if (!takingOver || result == TRecovery::rcIncomplete) return result;
  // The apply that took over finished, so its files stand and the older unsettled journal is
  // dropped.
  if (result == TRecovery::rcFinished) {
    unlink(unsettled.c_str());
    log.WriteAlways("Upd the complete update took over from " + unsettled);
    return result;
  }
  // Rolled back: the unsettled journal is as it was before the apply that took over.
  if (std::rename(unsettled.c_str(), journal.c_str()) != 0) return TRecovery::rcIncomplete;
  // The restored journal is settled in its turn, as if the later apply had never run.
  return SettleJournal(journal, log);
}

int RunRecovery(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1 || arguments[0].empty()) {
    std::fputs("Usage: dezaziz.exe --recover STAGING\n", stderr);
    return 2;
  }
  const std::string staging = IncludeTrailingSlash(ToLocalSeparators(arguments[0]));
  const TUpdaterLog log(PlaceLogFile(ReadHandoff().LogFileName), true);
  log.Write("UPD recover " + staging);
  const TStagingLock lock(
      staging, true, [&] { log.WriteAlways("Upd waiting for the update running in " + staging); });
  if (!lock.Trusted()) {
    // An untrusted staging folder is no failure when the install has no journal for it to settle.
    if (!ReadJournal(JournalFile(CurrentDir()))) return 0;
    log.WriteAlways("Upd refused staging folder : " + arguments[0]);
    std::fprintf(stderr, "dezaziz.exe: %s is no private folder; its journal is not used\n",
                 arguments[0].c_str());
    return 1;
  }
  if (!lock.Held()) {
    std::fprintf(stderr, "dezaziz.exe: cannot lock %s\n", staging.c_str());
    return 1;
  }
  // Only rcIncomplete fails; nothing found, rolled back and finished all give 0.
  if (RecoverInterruptedApply(staging, CurrentDir(), log) != TRecovery::rcIncomplete) return 0;
  std::fprintf(stderr, "dezaziz.exe: the update in %s could not be rolled back wholly; see %s\n",
               staging.c_str(), log.Path().c_str());
  return 1;
}

}  // namespace vyn
