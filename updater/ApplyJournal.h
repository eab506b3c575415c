#pragma once
// The journal of an apply in progress, kept in the user's persistent state: every file the updater
// is about to replace or create and every folder it is about to make, each line on disk before the
// file or folder it names is touched, so that a later start can put everything back. Lines are
// written as the apply goes and flushed together, once for each batch of files.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/FileDescriptor.h"

namespace vyn {

enum class TJournalKind {
  jkReplaced,  // a file that existed: kept at its backup name until the apply is settled
  jkCreated,   // a file that did not exist
  jkFolder,    // a folder that did not exist
};

struct TJournalEntry {
  TJournalKind Kind = TJournalKind::jkCreated;
  std::string Path;    // absolute, without "." or ".." and reached through no link
  ino_t OldInode = 0;  // jkReplaced: the replaced file, which its backup is the same file as
};

// Beside each replaced file: its backup (the old file, until the apply is settled) and the
// incoming new file, renamed over it once complete.
std::string BackupName(const std::string& path);
std::string IncomingName(const std::string& path);

// The journals of this user's installs: "$XDG_STATE_HOME/vynupdate" (~/.local/state/vynupdate by
// default), persistent state that a restart of the machine, which empties the temporary
// folders, leaves in place.
std::string JournalFolder();
// The journal of the install in the folder `install` (however it is reached): one for each
// install, named by a digest of its real path.
std::string JournalFile(const std::string& install);
// Where the journal of an earlier apply that could not be settled waits while a new apply
// takes over from it.
std::string UnsettledJournalFile(const std::string& install);

// What a journal entry may name: an absolute path of plain names (no empty, "." or ".."
// segment, no control character), not itself a backup or an incoming file.
bool IsAcceptableJournalPath(const std::string& path);

class TJournalWriter {
public:
  explicit TJournalWriter(std::string path) : FPath(std::move(path)) {}

  bool Started() const { return FFile.Get() >= 0; }
  const std::string& Path() const { return FPath; }
  // Writes the entry; it is on disk once Sync is done. The first one creates the journal, never
  // over an existing file or through a link, and flushes its header and its name to disk.
  bool Append(const TJournalEntry& entry);
  // Flushes every entry written so far to disk.
  bool Sync();
  // Takes up a journal another process began and handed over (see MarkHandedOver), appending
  // to it; never through a link.
  bool Resume();
  // The files written so far are in place and the rest of the apply is the updater's, which
  // resumes this journal: until it does, a later start undoes them like any unfinished apply.
  bool MarkHandedOver();
  // Every file is in place and the start check is to come: from here on the apply is never
  // undone but by the check itself, so a later start only removes the backups.
  bool MarkApplied();
  // Every step is done: a later start only removes the backups.
  bool MarkFinished();
  // Deletes the journal: nothing is left to undo.
  bool Remove();

private:
  bool WriteLine(const std::string& line);

  std::string FPath;
  TFileDescriptor FFile;
};

struct TJournalContents {
  bool Readable = false;  // false: a link, no plain file, too large, or no journal of ours
  bool Finished = false;
  bool CheckPending = false;  // every file was in place; the start check never ended
  bool HandedOver = false;    // the last line hands the apply over to the updater
  std::vector<TJournalEntry> Entries;
  std::vector<std::string> Refused;  // lines that are malformed or name what may not be touched
};

// The journal at `path`, nullopt when there is none. A last line cut short (the write it
// announced never happened) is left out.
std::optional<TJournalContents> ReadJournal(const std::string& path);

}  // namespace vyn
