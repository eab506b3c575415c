/*
 * Writes and reads the per-install apply journal: a header line, then one line per path ("replaced
 * <inode> <path>", "created <path>", "folder <path>") plus status lines. TJournalWriter creates
 * the file exclusively on its first Append, or reopens an existing one with Resume. Entry lines go
 * out one write each and reach disk at the next Sync or Mark call. ReadJournal splits the file
 * back into lines and keeps each entry that parses and names a path not named before. It sets a
 * status flag only when that status line is where it may stand, near the end.
 */
#include "updater/ApplyJournal.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <set>

#include "platform/FileData.h"
#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "platform/SyncFolder.h"

namespace vyn {

namespace {

constexpr const char* KHeader = "dezaziz journal 1";
constexpr const char* KApplied = "applied";
constexpr const char* KFinished = "finished";
constexpr const char* KHandedOver = "handed over";
constexpr const char* KBackupSuffix = ".dezaziz-old";
constexpr const char* KIncomingSuffix = ".dezaziz-new";
// A journal names each file once: far fewer than this many bytes for any real update.
constexpr off_t KMaxJournalSize = 16 << 20;

// The install's folder as it really is, as a name of 16 hexadecimal digits (FNV-1a, 64 bits).
std::string InstallKey(const std::string& install) {
  char real[PATH_MAX];
  // When realpath fails, the path as given is hashed instead, so the same install reached under
  // another name may then get another key.
  const std::string path = realpath(install.c_str(), real) ? std::string(real) : install;
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char text[17];
  // The %016llx format zero-pads to exactly 16 digits, which with the terminating NUL fill the
  // 17-byte buffer, so every key has the same length.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// The journals' folder, made when missing; only a private folder of this user's is used.
bool MakeJournalFolder(const std::string& folder) {
  ForceDirectories(FolderOf(folder));
  // EEXIST is tolerated, so the mode 0700 given here does not guard an existing folder;
  // IsPrivateFolder alone decides whether it is used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return IsPrivateFolder(folder);
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string EntryLine(const TJournalEntry& entry) {
  switch (entry.Kind) {
    case TJournalKind::jkReplaced:
      return "replaced " + std::to_string(entry.OldInode) + " " + entry.Path;
    case TJournalKind::jkCreated:
      return "created " + entry.Path;
    case TJournalKind::jkFolder:
      return "folder " + entry.Path;
  }
  return "";
}

std::optional<TJournalEntry> ParseEntry(const std::string& line) {
  TJournalEntry entry;
  std::string rest;
  if (line.rfind("created ", 0) == 0) {
    entry.Kind = TJournalKind::jkCreated;
    rest = line.substr(8);
  } else if (line.rfind("folder ", 0) == 0) {
    entry.Kind = TJournalKind::jkFolder;
    rest = line.substr(7);
  } else if (line.rfind("replaced ", 0) == 0) {
    entry.Kind = TJournalKind::jkReplaced;
    // The inode runs from offset 9, just past "replaced ", to the next space: "replaced 42 /opt/a"
    // gives inode 42 and path "/opt/a". Any later space belongs to the path.
    const size_t space = line.find(' ', 9);
    if (space == std::string::npos) return std::nullopt;
    const char* first = line.data() + 9;
    const char* last = line.data() + space;
    const auto [stop, error] = std::from_chars(first, last, entry.OldInode);
    // An empty number, a value too large for ino_t, or a non-digit before the space (stop short of
    // last) refuses the line.
    if (first == last || error != std::errc() || stop != last) return std::nullopt;
    rest = line.substr(space + 1);
  } else {
    return std::nullopt;
  }
  if (!IsAcceptableJournalPath(rest)) return std::nullopt;
  entry.Path = rest;
  return entry;
}

std::optional<std::string> ReadSmallPlainFile(const std::string& path, bool& present) {
  const TFileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  // Present is also true when opening failed but lstat still sees something, such as a link.
  // ReadJournal then reports an unusable journal rather than none.
  present = fd.Get() >= 0 || lstat(path.c_str(), &st) == 0;
  // The size is checked again after reading, since the file may grow between fstat and ReadAll.
  if (fd.Get() < 0 || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      st.st_size > KMaxJournalSize)
    return std::nullopt;
  std::string text;
  if (!ReadAll(fd.Get(), text) || static_cast<off_t>(text.size()) > KMaxJournalSize)
    return std::nullopt;
  return text;
}

}  // namespace

std::string BackupName(const std::string& path) {
  return path + KBackupSuffix;
}
std::string IncomingName(const std::string& path) {
  return path + KIncomingSuffix;
}

std::string JournalFolder() {
  return StateDir() + "/vynupdate";
}

std::string JournalFile(const std::string& install) {
  return JournalFolder() + "/" + InstallKey(install) + ".journal";
}

std::string UnsettledJournalFile(const std::string& install) {
  return JournalFile(install) + "-unsettled";
}

bool IsAcceptableJournalPath(const std::string& path) {
  // Requires an absolute path longer than "/" alone. Control characters, newline included, are
  // refused, which keeps every entry on one journal line.
  if (path.size() < 2 || path.size() >= PATH_MAX || path[0] != '/') return false;
  for (const unsigned char c : path)
    if (c < 0x20 || c == 0x7F) return false;
  // A doubled or trailing slash yields an empty segment and is refused: "/a//b" gives "a", then ""
  // at start 3.
  size_t start = 1;
  for (;;) {
    const size_t slash = path.find('/', start);
    const std::string segment = path.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return !EndsWith(path, KBackupSuffix) && !EndsWith(path, KIncomingSuffix);
}

// One write for each line: whatever kills the updater, a line is in the journal before the
// updater goes on to what it announces.
bool TJournalWriter::WriteLine(const std::string& line) {
  // The newline goes in the same write as the line; a short write returns false.
  const std::string text = line + "\n";
  return write(FFile.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

bool TJournalWriter::Sync() {
  return Started() && fsync(FFile.Get()) == 0;
}

bool TJournalWriter::Append(const TJournalEntry& entry) {
  if (!Started()) {
    // O_EXCL makes the first Append fail when any file already lies at FPath, so an earlier
    // journal is never overwritten.
    if (!MakeJournalFolder(FolderOf(FPath))) return false;
    FFile = TFileDescriptor(
        open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // A journal found empty after a crash would be refused, and block every later update.
    if (!Started() || !WriteLine(KHeader) || !Sync() || !SyncFolder(FolderOf(FPath))) return false;
  }
  // Only the header is synced here; entries stay unsynced until Sync or a Mark call.
  return WriteLine(EntryLine(entry));
}

bool TJournalWriter::Resume() {
  if (Started()) return true;
  // Without O_CREAT, Resume fails when no journal exists. O_APPEND puts each line after whatever
  // the other process wrote.
  FFile = TFileDescriptor(open(FPath.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  // An open descriptor on anything but a regular file is closed, so Started turns false.
  if (Started() && (fstat(FFile.Get(), &st) != 0 || !S_ISREG(st.st_mode))) FFile.Close();
  return Started();
}

bool TJournalWriter::MarkHandedOver() {
  return Started() && WriteLine(KHandedOver) && Sync();
}

bool TJournalWriter::MarkApplied() {
  return Started() && WriteLine(KApplied) && Sync();
}

bool TJournalWriter::MarkFinished() {
  return Started() && WriteLine(KFinished) && Sync();
}

bool TJournalWriter::Remove() {
  if (!Started()) return true;
  FFile.Close();
  return unlink(FPath.c_str()) == 0 && SyncFolder(FolderOf(FPath));
}

std::optional<TJournalContents> ReadJournal(const std::string& path) {
  bool present = false;
  const std::optional<std::string> text = ReadSmallPlainFile(path, present);
  // A present but unreadable file still yields contents, with Readable false and no entries.
  if (!present) return std::nullopt;
  TJournalContents contents;
  if (!text) return contents;
  std::vector<std::string> lines;
  size_t start = 0;
  // Only lines ending in '\n' are collected; a fragment after the last newline is dropped.
  for (size_t nl; (nl = text->find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text->substr(start, nl - start));
  if (lines.empty() || lines[0] != KHeader) return contents;
  contents.Readable = true;
  std::set<std::string> named;
  for (size_t i = 1; i < lines.size(); ++i) {
    // Anywhere but last, "finished" falls through to ParseEntry and lands in Refused.
    if (lines[i] == KFinished && i + 1 == lines.size()) {
      contents.Finished = true;
      continue;
    }
    // The updater took it up and went on writing, or has yet to.
    if (lines[i] == KHandedOver) {
      // Each hand-over line overwrites the flag, so it is true only when the last line hands over.
      contents.HandedOver = i + 1 == lines.size();
      continue;
    }
    // "applied" counts as the last line or just before a final "finished": header, "created /a",
    // "applied", "finished" sets both CheckPending and Finished.
    if (lines[i] == KApplied &&
        (i + 1 == lines.size() || (i + 2 == lines.size() && lines[i + 1] == KFinished))) {
      contents.CheckPending = true;
      continue;
    }
    const std::optional<TJournalEntry> entry = ParseEntry(lines[i]);
    // A path named twice keeps its first entry; the repeat, like any line ParseEntry rejects, goes
    // to Refused.
    if (entry && named.insert(entry->Path).second)
      contents.Entries.push_back(*entry);
    else
      contents.Refused.push_back(lines[i]);
  }
  return contents;
}

}  // namespace vyn
