/*
 * Moves the two journals an older updater left in the staging folder to the install's journal
 * names. Each move reads the old file only when it passes the ownership and size checks, writes
 * its text to a "-moving" file beside the target, checks that every entry lies under the install,
 * and then links that file to the final name. A half-written journal therefore never appears under
 * the final name. The source is removed only after the target folder is synced.
 */
#include "updater/StagingJournals.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/FileData.h"
#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "platform/SyncFolder.h"
#include "updater/ApplyJournal.h"

namespace vyn {

namespace {

// 16 << 20 is 16 MiB, the largest journal accepted.
constexpr off_t KMaxJournalSize = 16 << 20;

// The text of the old journal, or why it is refused.
std::optional<std::string> ReadOwnJournal(const std::string& path, std::string& why) {
  // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps a FIFO from blocking the open;
  // fstat on this same descriptor means the checks apply to the file actually read.
  const TFileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0) {
    why = errno == ELOOP ? "it is a link" : "it cannot be opened";
    return std::nullopt;
  }
  // The first check that fails names the reason; an empty `why` means every check passed.
  if (!S_ISREG(st.st_mode))
    why = "it is no plain file";
  else if (st.st_uid != geteuid())
    why = "it belongs to another user";
  else if (st.st_nlink != 1)
    why = "it has another name too";
  else if ((st.st_mode & 022) != 0)
    why = "others may write it";
  else if (st.st_size > KMaxJournalSize)
    why = "it is too large";
  if (!why.empty()) return std::nullopt;
  std::string text;
  // Checked again after reading, since the file can grow after fstat.
  if (!ReadAll(fd.Get(), text) || static_cast<off_t>(text.size()) > KMaxJournalSize)
    return std::nullopt;
  return text;
}

// Every entry of the journal at `path` lies in the install `install`.
bool NamesOnlyInstall(const std::string& path, const std::string& install) {
  char real[PATH_MAX];
  if (!realpath(install.c_str(), real)) return false;
  // The trailing slash keeps "/opt/app" from matching entries under "/opt/app2"; the install is
  // resolved by realpath, while entry paths are compared as written.
  const std::string prefix = IncludeTrailingSlash(real);
  const std::optional<TJournalContents> contents = ReadJournal(path);
  if (!contents || !contents->Readable) return false;
  for (const TJournalEntry& entry : contents->Entries)
    if (entry.Path.compare(0, prefix.size(), prefix) != 0) return false;
  return true;
}

bool WriteSynced(const std::string& path, const std::string& text) {
  TFileDescriptor fd(
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  // O_EXCL fails on an existing file, which is why a leftover "-moving" file is unlinked first;
  // fsync runs before the link so the final name never points at unsynced text.
  return fd.Get() >= 0 && WriteAll(fd.Get(), text) && fsync(fd.Get()) == 0 && fd.Close() == 0;
}

// Moves one journal: written whole beside its new name first, so that a crash leaves either
// the old one or both, which the next start tells apart by their text.
bool MoveJournal(const std::string& from, const std::string& to, const std::string& install,
                 const TUpdaterLog& log) {
  struct stat st {};
  // No file at `from` means nothing to move, which counts as success.
  if (lstat(from.c_str(), &st) != 0) return true;
  std::string why;
  const std::optional<std::string> text = ReadOwnJournal(from, why);
  const std::string folder = FolderOf(to);
  ForceDirectories(FolderOf(folder));
  if (text && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) why = "no journal folder";
  if (text && why.empty() && !IsPrivateFolder(folder)) why = "the journal folder is not private";
  const std::string written = to + "-moving";
  if (text && why.empty()) {
    unlink(written.c_str());
    if (!WriteSynced(written, *text))
      why = "it cannot be written to " + folder;
    else if (!NamesOnlyInstall(written, install))
      why = "it names files of another install";
    else if (link(written.c_str(), to.c_str()) != 0 &&
             (errno != EEXIST || ReadRegularFile(to) != text))
      why = "the install has a journal of its own at " + to;
    unlink(written.c_str());
  }
  if (!why.empty()) {
    log.WriteAlways("Upd journal in the staging folder refused : " + from + " (" + why + ")");
    return false;
  }
  // The new folder is synced before the source goes, so a crash keeps at least one copy.
  SyncFolder(folder);
  unlink(from.c_str());
  SyncFolder(FolderOf(from));
  log.WriteAlways("Upd journal moved from the staging folder : " + from + " to " + to);
  return true;
}

}  // namespace

bool MoveStagingJournals(const std::string& staging, const std::string& install,
                         const TUpdaterLog& log) {
  const std::string folder = IncludeTrailingSlash(staging);
  // Both moves run, even when the first fails, because the second call is evaluated before
  // `journal` in the && below.
  const bool journal = MoveJournal(folder + "dezaziz.journal", JournalFile(install), install, log);
  return MoveJournal(folder + "dezaziz.journal-unsettled", UnsettledJournalFile(install), install,
                     log) &&
         journal;
}

}  // namespace vyn
