#include "updater/Updater.h"

#include <chrono>
#include <optional>
#include <thread>

#include "platform/Folders.h"
#include "platform/Process.h"
#include "updater/ApplyJournal.h"
#include "updater/ApplyTransaction.h"
#include "updater/ComponentProcessor.h"
#include "updater/HandoffFile.h"
#include "updater/Recovery.h"
#include "updater/Restart.h"
#include "updater/StagingLock.h"
#include "updater/UpdaterArguments.h"
#include "updater/UpdaterLog.h"

namespace vyn {

namespace {

// Applies the components in order. The first that cannot be applied ends the apply, and every
// file put in place before it is put back; so does a last batch of files that cannot be.
bool ApplyComponents(const TUpdaterArguments& arguments, const std::string& staging,
                     TApplyTransaction& transaction, const TUpdaterLog& log) {
  TComponentProcessor processor(log, transaction);
  for (const std::string& component : arguments.Components) {
    const std::string name = ToLocalSeparators(component);
    if (processor.ProcessComponent(name, staging, IncludeTrailingSlash(CurrentDir()))) continue;
    log.WriteAlways("Upd failed to apply " + name + ", rolling back");
    transaction.RollBack();
    return false;
  }
  if (transaction.PutPendingInPlace()) return true;
  log.WriteAlways("Upd failed to put the new files in place, rolling back");
  transaction.RollBack();
  return false;
}

// A journal left by an interrupted apply is settled before anything else, then this apply
// goes on from the version that is back in place.
bool RecoverThenApply(const TUpdaterArguments& arguments, const std::string& staging,
                      const TStagingLock& lock, TApplyTransaction& transaction,
                      const TUpdaterLog& log) {
  if (!lock.Trusted()) {
    if (!arguments.Components.empty())
      log.Write("Upd refused staging folder : " + arguments.Staging);
    return false;
  }
  if (!lock.Held()) {
    log.WriteAlways("Upd cannot lock the staging folder : " + arguments.Staging);
    return false;
  }
  // The engine placed the release's other files and handed their journal over: they are this
  // apply's, undone with it or committed with it.
  const std::optional<TJournalContents> handed = ReadJournal(JournalFile(CurrentDir()));
  if (handed && handed->Readable && handed->HandedOver && handed->Refused.empty()) {
    log.Write("Upd takes over the files the update placed before it");
    if (transaction.Adopt(*handed)) return ApplyComponents(arguments, staging, transaction, log);
    log.WriteAlways("Upd cannot take over the journal of the update, rolling back");
    transaction.RollBack();
    return false;
  }
  // A journal that cannot be settled would stop every later update: a complete apply takes
  // over from it.
  if (RecoverInterruptedApply(staging, CurrentDir(), log) == TRecovery::rcIncomplete) {
    if (!transaction.TakeOver()) return false;
    log.WriteAlways(
        "Upd an earlier update could not be settled; this one takes over from it "
        "once applied whole");
  }
  return ApplyComponents(arguments, staging, transaction, log);
}

void Settle(TApplyTransaction& transaction) {
  if (!transaction.Commit()) transaction.RollBack();
}

void Restart(const TUpdaterArguments& arguments, const TUpdaterLog& log) {
  log.Write("UPD restart " + arguments.RestartProgram + " " + arguments.RestartParameters);
  RestartApplication(arguments.RestartProgram, arguments.RestartParameters);
}

// The new version must keep running for the start check's seconds, or the old one comes back;
// the backups stay until then. A check cut short by the end of the session counts as passed:
// the new version was never seen to fail.
void RestartChecked(const TUpdaterArguments& arguments, int seconds, TApplyTransaction& transaction,
                    const TUpdaterLog& log) {
  log.Write("UPD restart " + arguments.RestartProgram + " " + arguments.RestartParameters);
  transaction.MarkApplied();
  int status = -1;
  switch (RestartApplicationWatched(arguments.RestartProgram, arguments.RestartParameters, seconds,
                                    status)) {
    case TStartCheck::scPassed:
      log.Write("UPD start check passed");
      Settle(transaction);
      return;
    case TStartCheck::scInterrupted:
      log.WriteAlways("UPD start check interrupted by signal " + std::to_string(status) +
                      ", the update is kept");
      Settle(transaction);
      return;
    case TStartCheck::scFailed:
      break;
  }
  log.WriteAlways("UPD start check failed : " + arguments.RestartProgram +
                  (status < 0 ? " did not start" : " ended with status " + std::to_string(status)) +
                  ", rolling back");
  transaction.RollBack();
  Restart(arguments, log);
}

}  // namespace

void RunUpdater(const std::vector<std::string>& words) {
  const std::optional<TUpdaterArguments> arguments = ParseUpdaterArguments(words);
  if (!arguments) return;

  const auto waitStart = TUpdaterClock::now();
  WaitForProcessEnd(arguments->ProcessId, -1);
  const auto waitEnd = TUpdaterClock::now();

  const THandoff handoff = TakeHandoff();
  const std::string logFile = PlaceLogFile(handoff.LogFileName);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const TUpdaterLog log(logFile, arguments->Logging);

  log.Write("UPD v2.0.4.0 started");
  log.Write("UPD current directory: " + CurrentDir());
  log.Write("UPD waited from " + FormatLogTime(waitStart, true) + " to " +
            FormatLogTime(waitEnd, true) + " for application close");

  const std::string staging = IncludeTrailingSlash(ToLocalSeparators(arguments->Staging));
  // One updater at a time in a staging folder, to the end of its start check: another one's
  // live journal is no interrupted apply.
  const TStagingLock lock(staging, KPassedDescriptor, true, [&] {
    log.WriteAlways("Upd waiting for the update running in " + staging);
  });
  TApplyTransaction transaction(staging, JournalFile(CurrentDir()), log);
  const bool applied = RecoverThenApply(*arguments, staging, lock, transaction, log);

  const bool restarts = arguments->RestartProgram != "null";
  if (applied && restarts && handoff.StartCheck > 0) {
    RestartChecked(*arguments, handoff.StartCheck, transaction, log);
  } else {
    if (applied) Settle(transaction);
    if (!restarts) return;
    Restart(*arguments, log);
  }
  log.WriteAlways("UPD has EXE restarted");
}

}  // namespace vyn
