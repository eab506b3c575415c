#include "updater/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/FileCreationMode.h"
#include "platform/FileData.h"
#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/OwnerAndMode.h"

namespace vyn {

namespace {

// Opens a staged file only when it is a plain file and not a link.
TFileDescriptor OpenPlainFile(const std::string& path) {
  TFileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st {};
  if (fd.Get() >= 0 && (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)))
    return TFileDescriptor();
  return fd;
}

// The status of the file a new one replaces, never through a link; nullopt when there is none.
std::optional<struct stat> ReplacedStatus(const std::string& replaced) {
  struct stat st {};
  if (lstat(replaced.c_str(), &st) != 0) return std::nullopt;
  return st;
}

// Gives the new file `to` the replaced file's owner and permissions (an executable stays
// executable) as KeepOwnerAndMode allows; a link's target is someone else's, so only a plain
// file hands them on, and a new file gets the usual mode, from its first bytes in `from`. What
// the new file has already is left as it is: each change is a write to disk.
bool TakeOwnerAndMode(int to, int from, const std::optional<struct stat>& replaced) {
  if (replaced && S_ISREG(replaced->st_mode)) {
    unsigned mode = 0;
    // An owner that cannot be given leaves a mode that lends nobody the replaced file's rights.
    if (KeepOwnerAndMode(to, *replaced, mode) == orNoStatus) return false;
    struct stat own {};
    return fstat(to, &own) == 0 && ((own.st_mode & 07777) == mode || fchmod(to, mode) == 0);
  }
  char head[4];
  const ssize_t n = pread(from, head, sizeof head, 0);
  return fchmod(to, NewFileMode(std::string_view(head, n > 0 ? static_cast<size_t>(n) : 0),
                                CurrentUmask(022))) == 0;
}

bool CopyInto(int in, int out) {
  char block[65536];
  for (;;) {
    const ssize_t n = read(in, block, sizeof block);
    if (n == 0) return true;
    if (n < 0 || !WriteAll(out, std::string_view(block, static_cast<size_t>(n)))) return false;
  }
}

bool KeepLastWriteTime(int from, int to) {
  struct stat st {};
  if (fstat(from, &st) != 0) return false;
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  return futimens(to, times) == 0;
}

bool CopyReplacing(int in, const std::string& incoming, const std::string& replaced,
                   bool keepTime) {
  TFileDescriptor out(
      open(incoming.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  const bool ok = out.Get() >= 0 && CopyInto(in, out.Get()) &&
                  TakeOwnerAndMode(out.Get(), in, ReplacedStatus(replaced)) &&
                  (!keepTime || KeepLastWriteTime(in, out.Get()));
  return out.Get() >= 0 && out.Close() == 0 && ok;
}

}  // namespace

std::string ReplacedFile(const std::string& folder, const std::string& name) {
  const std::string existing = FindFileNoCase(folder, name);
  return existing.empty() ? IncludeTrailingSlash(folder) + name : existing;
}

bool WriteCopy(const std::string& from, const std::string& incoming, const std::string& replaced) {
  const TFileDescriptor in = OpenPlainFile(from);
  return in.Get() >= 0 && CopyReplacing(in.Get(), incoming, replaced, false);
}

bool WriteShared(const std::string& from, const std::string& incoming,
                 const std::string& replaced) {
  const TFileDescriptor in = OpenPlainFile(from);
  struct stat st {};
  if (in.Get() < 0 || fstat(in.Get(), &st) != 0) return false;
  // A file that goes to another owner is copied: what that owner could do to it through the
  // new name must not reach the staged file, which a rolled-back apply uses again.
  const std::optional<struct stat> old = ReplacedStatus(replaced);
  const bool sameOwner = !old || old->st_uid == st.st_uid;
  // Linked through the descriptor: the file checked is the file linked.
  const std::string opened = "/proc/self/fd/" + std::to_string(in.Get());
  if (st.st_nlink == 1 && sameOwner &&
      linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, incoming.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return TakeOwnerAndMode(in.Get(), in.Get(), old);
  return CopyReplacing(in.Get(), incoming, replaced, false);
}

bool WriteMoved(const std::string& from, const std::string& incoming, const std::string& replaced) {
  const TFileDescriptor in = OpenPlainFile(from);
  if (in.Get() < 0) return false;
  if (std::rename(from.c_str(), incoming.c_str()) == 0)
    return TakeOwnerAndMode(in.Get(), in.Get(), ReplacedStatus(replaced));
  if (errno != EXDEV || !CopyReplacing(in.Get(), incoming, replaced, true)) return false;
  unlink(from.c_str());
  return true;
}

bool WriteMovedJudged(const std::string& from, const std::string& incoming,
                      const std::string& replaced, const std::function<bool(int fd)>& judge) {
  const TFileDescriptor in = OpenPlainFile(from);
  if (in.Get() < 0 || !judge(in.Get())) return false;
  if (std::rename(from.c_str(), incoming.c_str()) == 0) {
    struct stat judged {};
    struct stat moved {};
    if (fstat(in.Get(), &judged) != 0 || lstat(incoming.c_str(), &moved) != 0 ||
        judged.st_dev != moved.st_dev || judged.st_ino != moved.st_ino) {
      errno = EBADMSG;
      return false;
    }
    return TakeOwnerAndMode(in.Get(), in.Get(), ReplacedStatus(replaced));
  }
  if (errno != EXDEV || lseek(in.Get(), 0, SEEK_SET) != 0 ||
      !CopyReplacing(in.Get(), incoming, replaced, true))
    return false;
  const TFileDescriptor copy(open(incoming.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (copy.Get() < 0 || !judge(copy.Get())) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace vyn
