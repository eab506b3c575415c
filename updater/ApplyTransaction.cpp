#include "updater/ApplyTransaction.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/SyncFolder.h"
#include "updater/ComponentKind.h"
#include "updater/Rollback.h"

namespace vyn {

namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The target in its real folder, so that the journal names what a later start will find
// however the folder was reached; nullopt when the folder does not exist or the name is no
// plain name.
std::optional<std::string> ResolvedTarget(const std::string& target) {
  const std::string name = std::filesystem::path(target).filename().string();
  char real[PATH_MAX];
  struct stat st {};
  if (name.empty() || name == "." || name == ".." || !realpath(FolderOf(target).c_str(), real) ||
      stat(real, &st) != 0 || !S_ISDIR(st.st_mode))
    return std::nullopt;
  const std::string resolved = JoinPath(real, name);
  if (!IsAcceptableJournalPath(resolved)) return std::nullopt;
  return resolved;
}

bool SyncFile(const std::string& path) {
  const TFileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  return fd.Get() >= 0 && fsync(fd.Get()) == 0;
}

// Puts `incoming` in place of `path`, keeping the old file under its backup name, so that the
// target is the whole old file or the whole new one at every moment. The old file gets a second
// name by a hard link; where a link is refused (another user's file under protected hard links,
// a file system without them), the two files are swapped in one step and the old one then
// renamed to its backup name. Only where the file system refuses the swap too is the old file
// renamed away before the new one comes in. The journal knows every name the old file can have.
bool PutInPlaceKeeping(const std::string& path, const std::string& incoming) {
  const std::string backup = BackupName(path);
  struct stat st {};
  if (lstat(backup.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || unlink(backup.c_str()) != 0))
    return false;
  const std::string folder = FolderOf(path);
  if (link(path.c_str(), backup.c_str()) == 0)
    return SyncFolder(folder) && std::rename(incoming.c_str(), path.c_str()) == 0;
  if (renameat2(AT_FDCWD, incoming.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0)
    return std::rename(incoming.c_str(), backup.c_str()) == 0 && SyncFolder(folder);
  if (errno != EINVAL && errno != ENOSYS) return false;
  return std::rename(path.c_str(), backup.c_str()) == 0 && SyncFolder(folder) &&
         std::rename(incoming.c_str(), path.c_str()) == 0;
}

}  // namespace

TApplyTransaction::TApplyTransaction(const std::string& staging, const TUpdaterLog& log)
    : FStaging(staging), FLog(log), FJournal(JournalFile(staging)) {}

bool TApplyTransaction::Record(const TJournalEntry& entry) {
  if (!FJournal.Append(entry)) {
    FLog.WriteAlways("Upd cannot write the journal " + FJournal.Path());
    return false;
  }
  FEntries.push_back(entry);
  FJournaled.emplace(entry.Path, entry.Kind);
  return true;
}

bool TApplyTransaction::CannotPlace(const std::string& target, const std::string& step, int error) {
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
  char staging[PATH_MAX];
  if (realpath(FStaging.c_str(), staging) && FolderOf(*path) == staging &&
      IsUpdaterFileName(std::filesystem::path(*path).filename().string())) {
    FLog.Write("Upd refused component : " + *path);
    return false;
  }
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
  const auto step = [](const auto& run) {
    errno = 0;
    return run();
  };
  const char* failed = nullptr;
  if (!step([&] { return write(incoming); }))
    failed = "the new file cannot be written";
  else if (!step([&] { return SyncFile(incoming); }))
    failed = "the new file cannot be synced";
  else if (!step([&] {
             return keep ? PutInPlaceKeeping(*path, incoming) && FKept.insert(*path).second
                         : std::rename(incoming.c_str(), path->c_str()) == 0;
           }))
    failed = "the new file cannot be renamed over it";
  if (!failed) {
    NoteFileAdded(target);
    return true;
  }
  CannotPlace(*path, failed, errno);
  unlink(incoming.c_str());
  return false;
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
  for (auto name = missing.rbegin(); name != missing.rend(); ++name) {
    if (name->empty() || *name == ".") continue;
    if (*name == "..") return false;  // past a folder that does not exist yet
    const std::string parent = path;
    path = JoinPath(path, *name);
    if (!IsAcceptableJournalPath(path) || !Record({TJournalKind::jkFolder, path, 0}) ||
        mkdir(path.c_str(), 0777) != 0 || !SyncFolder(parent))
      return false;
  }
  return true;
}

bool TApplyTransaction::TakeOver() {
  const std::string unsettled = UnsettledJournalFile(FStaging);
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
  FUsedUp.push_back(staged);
}

bool TApplyTransaction::Commit() {
  if (FJournal.Started()) {
    for (const std::string& folder : FFolders) SyncFolder(folder);
    if (!FJournal.MarkFinished()) {
      FLog.WriteAlways("Upd cannot write the journal " + FJournal.Path());
      return false;
    }
    RemoveBackups(FEntries);
    if (!FJournal.Remove()) return false;
    if (!FUnsettled.empty() && unlink(FUnsettled.c_str()) == 0) {
      FLog.WriteAlways("Upd the complete update took over from " + FUnsettled);
      FUnsettled.clear();
    }
  }
  GiveBackUnsettled();
  for (const std::string& staged : FUsedUp) unlink(staged.c_str());
  return true;
}

bool TApplyTransaction::RollBack() {
  if (RollBackEntries(FEntries, FLog) && FJournal.Remove()) {
    FLog.WriteAlways("Upd update rolled back");
    GiveBackUnsettled();
    return true;
  }
  FLog.WriteAlways("Upd rollback incomplete, journal kept : " + FJournal.Path());
  return false;
}

}  // namespace vyn
