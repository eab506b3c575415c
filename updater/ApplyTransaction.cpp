#include "updater/ApplyTransaction.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/Folders.h"
#include "platform/SyncFolder.h"
#include "updater/ComponentKind.h"
#include "updater/ConcurrentSteps.h"
#include "updater/DetachedWork.h"
#include "updater/Rollback.h"

namespace vyn {

namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

TApplyTransaction::TApplyTransaction(const std::string& staging, const std::string& journal,
                                     const TUpdaterLog& log, bool detachedCleanup)
    : FStaging(staging), FLog(log), FJournal(journal), FDetachedCleanup(detachedCleanup) {
  // The staging folder is the updater's own, locked while it applies: it stays where it is.
  char real[PATH_MAX];
  if (realpath(FStaging.c_str(), real)) FRealStaging = real;
}

bool TApplyTransaction::Record(const TJournalEntry& entry) {
  if (!FJournal.Append(entry)) {
    FLog.WriteAlways("Upd cannot write the journal " + FJournal.Path());
    return false;
  }
  FEntries.push_back(entry);
  FJournaled.emplace(entry.Path, entry.Kind);
  return true;
}

bool TApplyTransaction::SyncJournal() {
  if (FJournal.Sync()) return true;
  FLog.WriteAlways("Upd cannot write the journal " + FJournal.Path());
  return false;
}

// The target in its real folder, so that the journal names what a later start will find
// however the folder was reached; nullopt when the folder does not exist or the name is no
// plain name. Each folder is resolved once for each batch: a program of the update, which runs
// between two batches, may move folders.
std::optional<std::string> TApplyTransaction::ResolvedTarget(const std::string& target) {
  const std::string name = std::filesystem::path(target).filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::string folder = FolderOf(target);
  auto known = FRealFolders.find(folder);
  if (known == FRealFolders.end()) {
    char real[PATH_MAX];
    struct stat st {};
    if (!realpath(folder.c_str(), real) || stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
      return std::nullopt;
    known = FRealFolders.emplace(folder, real).first;
  }
  const std::string resolved = JoinPath(known->second, name);
  if (!IsAcceptableJournalPath(resolved)) return std::nullopt;
  return resolved;
}

bool TApplyTransaction::CannotPlace(const std::string& target, const std::string& step, int error) {
  FFailure = {target, step, error};
  FLog.Write("Upd cannot place " + target + " : " + step +
             (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : ""));
  return false;
}

bool TApplyTransaction::Place(const std::string& target, const TWriter& write) {
  // Each step starts with errno cleared, so that the error logged is the one of that step.
  errno = 0;
  const std::optional<std::string> path = ResolvedTarget(target);
  if (!path)
    return CannotPlace(target, "its folder is missing or its name is no plain name", errno);
  // A staging folder that is the target folder too still keeps the updater's files its own.
  if (FolderOf(*path) == FRealStaging &&
      IsUpdaterFileName(std::filesystem::path(*path).filename().string())) {
    FLog.Write("Upd refused component : " + *path);
    FFailure = {*path, "it is one of the updater's own files", 0};
    return false;
  }
  // A file written twice, or read to make its new version (a patch), is in place first.
  if (FBatch.Holds(*path) && !PutPendingInPlace()) return false;
  struct stat old {};
  const bool replacing = lstat(path->c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) return CannotPlace(*path, "it is a folder", 0);
  errno = 0;
  if (FJournaled.count(*path) == 0 &&
      !Record({replacing ? TJournalKind::jkReplaced : TJournalKind::jkCreated, *path,
               replacing ? old.st_ino : 0}))
    return CannotPlace(*path, "the journal cannot be written", errno);
  // Only the file that was there before the apply is kept, and only once.
  const bool keep = FJournaled[*path] == TJournalKind::jkReplaced && FKept.count(*path) == 0;

  const std::string incoming = IncomingName(*path);
  struct stat st {};
  if (lstat(incoming.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || unlink(incoming.c_str()) != 0))
    return CannotPlace(*path, "a left-over " + incoming + " cannot be removed", errno);
  FFolders.insert(FolderOf(*path));
  errno = 0;
  if (!write(incoming) || lstat(incoming.c_str(), &st) != 0) {
    CannotPlace(*path, "the new file cannot be written", errno);
    unlink(incoming.c_str());
    return false;
  }
  if (keep) FKept.insert(*path);
  FBatch.Add(*path, keep, st.st_size);
  NoteFileAdded(target);
  return !FBatch.Full() || PutPendingInPlace();
}

bool TApplyTransaction::PutPendingInPlace() {
  FRealFolders.clear();
  if (FBatch.Empty()) return true;
  if (!SyncJournal()) {
    FBatch.Clear();
    return false;
  }
  TPlacementFailure failure;
  return FBatch.PutInPlace(failure) || CannotPlace(failure.Path, failure.Step, failure.Error);
}

bool TApplyTransaction::MakeFolders(const std::string& folder) {
  std::filesystem::path existing = folder.empty() ? "." : folder;
  std::vector<std::string> missing;
  struct stat st {};
  while (lstat(existing.c_str(), &st) != 0) {
    if (errno != ENOENT || !existing.has_relative_path()) return false;
    missing.push_back(existing.filename().string());
    existing = existing.parent_path();
    if (existing.empty()) existing = ".";
  }
  char real[PATH_MAX];
  if (!realpath(existing.c_str(), real)) return false;
  std::string path = real;
  std::vector<std::string> made;
  for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
    if (name->empty() || *name == ".") continue;
    if (*name == "..") return false;  // past a folder that does not exist yet
    path = JoinPath(path, *name);
    if (!IsAcceptableJournalPath(path) || !Record({TJournalKind::jkFolder, path, 0})) return false;
    made.push_back(path);
  }
  if (made.empty()) return true;
  if (!SyncJournal()) return false;
  for (const std::string& created : made) {
    if (mkdir(created.c_str(), 0777) != 0) return false;
    // On disk with the batch of the files it is made for, or at the end.
    FBatch.AddFolder(FolderOf(created));
    FFolders.insert(FolderOf(created));
  }
  return true;
}

bool TApplyTransaction::TakeOver() {
  const std::string unsettled = FJournal.Path() + "-unsettled";
  struct stat st {};
  if (lstat(unsettled.c_str(), &st) == 0 ||
      std::rename(FJournal.Path().c_str(), unsettled.c_str()) != 0 ||
      !SyncFolder(FolderOf(unsettled)))
    return false;
  FUnsettled = unsettled;
  return true;
}

void TApplyTransaction::GiveBackUnsettled() {
  if (FUnsettled.empty()) return;
  std::rename(FUnsettled.c_str(), FJournal.Path().c_str());
  SyncFolder(FolderOf(FUnsettled));
  FUnsettled.clear();
}

void TApplyTransaction::MarkApplied() {
  if (!FJournal.Started()) return;
  for (const std::string& folder : FFolders) SyncFolder(folder);
  if (!FJournal.MarkApplied()) FLog.WriteAlways("Upd cannot write the journal " + FJournal.Path());
}

void TApplyTransaction::RemoveOnCommit(const std::string& staged) {
  struct stat st {};
  if (lstat(staged.c_str(), &st) == 0) FUsedUp.emplace_back(staged, st.st_ino);
}

bool TApplyTransaction::Adopt(const TJournalContents& contents) {
  for (const TJournalEntry& entry : contents.Entries) {
    FEntries.push_back(entry);
    FJournaled.emplace(entry.Path, entry.Kind);
    if (entry.Kind == TJournalKind::jkReplaced) FKept.insert(entry.Path);
    FFolders.insert(FolderOf(entry.Path));
  }
  return FJournal.Resume();
}

bool TApplyTransaction::HandOver() {
  if (!FJournal.Started()) return true;
  for (const std::string& folder : FFolders) SyncFolder(folder);
  if (FJournal.MarkHandedOver()) return true;
  FLog.WriteAlways("Upd cannot write the journal " + FJournal.Path());
  return false;
}

bool TApplyTransaction::Commit() {
  if (FJournal.Started()) {
    for (const std::string& folder : FFolders) SyncFolder(folder);
    if (!FJournal.MarkFinished()) {
      FLog.WriteAlways("Upd cannot write the journal " + FJournal.Path());
      return false;
    }
    // The journal goes after the backups it names: a cleanup cut short is finished by the
    // next recovery.
    const auto cleanup = [this] {
      RemoveBackups(FEntries);
      if (!FJournal.Remove()) return;
      if (!FUnsettled.empty() && unlink(FUnsettled.c_str()) == 0) {
        FLog.WriteAlways("Upd the complete update took over from " + FUnsettled);
        FUnsettled.clear();
      }
      GiveBackUnsettled();
    };
    if (FDetachedCleanup)
      RunDetached(cleanup);
    else
      cleanup();
  } else {
    GiveBackUnsettled();
  }
  RunConcurrently(FUsedUp.size(), [this](size_t i) {
    struct stat st {};
    if (lstat(FUsedUp[i].first.c_str(), &st) == 0 && st.st_ino == FUsedUp[i].second)
      unlink(FUsedUp[i].first.c_str());
  });
  return true;
}

bool TApplyTransaction::RollBack() {
  // What waits in the batch is journaled: its new files go with the rest.
  FBatch.Clear();
  if (RollBackEntries(FEntries, FLog) && FJournal.Remove()) {
    FLog.WriteAlways("Upd update rolled back");
    GiveBackUnsettled();
    return true;
  }
  FLog.WriteAlways("Upd rollback incomplete, journal kept : " + FJournal.Path());
  return false;
}

}  // namespace vyn
