#include "update/transfer/TransferTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileCreationMode.h"
#include "platform/FileMove.h"
#include "update/VudIvazoz.h"
#include "update/transfer/TransferTemporary.h"

namespace vyn {

TOldTarget LookAtTarget(const std::string& target) {
  struct stat st {};
  if (lstat(target.c_str(), &st) != 0) return {};
  return {true, S_ISREG(st.st_mode), static_cast<unsigned>(st.st_mode & 07777), st.st_uid,
          st.st_gid};
}

unsigned TargetFileMode(const TOldTarget& old, const std::string& head, unsigned mask) {
  // Only a file that is really there hands on its mode: a link's target is someone else's.
  if (!old.PlainFile) return NewFileMode(head, mask);
  // The new file is this process's: rights the old one gave in its owner's or group's name are
  // not lent out in ours.
  unsigned mode = old.Mode;
  if (old.Uid != geteuid()) mode &= ~static_cast<unsigned>(S_ISUID);
  if (old.Gid != getegid()) {
    mode &= ~static_cast<unsigned>(S_ISGID);
    mode &= ~((mode & 070) & ~((mode & 07) << 3));
  }
  return mode;
}

bool DeleteOldTarget(TVudIvazoz& engine, const std::string& target, const TOldTarget& old) {
  if (!old.Exists) return true;
  // unlink removes a link itself, never what it points to.
  if (unlink(target.c_str()) == 0 || errno == ENOENT) return true;
  // The Windows read-only and hidden attributes stand for missing write permission here. Only
  // a plain file is made writable, and never through a link; a folder's mode is never changed.
  if (old.PlainFile) {
    fchmodat(AT_FDCWD, target.c_str(), old.Mode | S_IWUSR, AT_SYMLINK_NOFOLLOW);
    if (unlink(target.c_str()) == 0) return true;
  }
  engine.LogStatus(msgCannotDelete, target, 19, 6);
  engine.AddToLog("Unable to delete file " + target);
  return false;
}

namespace {
// The unnamed file takes the target's name while it is still open; a write the system reports
// only at the close takes the name away again.
bool LinkToTarget(TTemporaryFile& temporary, const std::string& target, unsigned mode) {
  if (!LinkFileReplacing(temporary.Fd(), target, mode)) return false;
  if (temporary.Close()) return true;
  unlink(target.c_str());
  return false;
}
}  // namespace

bool MoveToTarget(TVudIvazoz& engine, TTemporaryFile& temporary, const std::string& target,
                  unsigned mode, bool durable) {
  temporary.Release();
  const std::string& path = temporary.Path();
  temporary.SetMode(mode);
  if (!durable || temporary.SyncData()) {
    if (temporary.IsUnnamed() ? LinkToTarget(temporary, target, mode)
                              : temporary.Close() && MoveFileReplacing(path, target, mode))
      return true;
  }
  const std::string from = temporary.IsUnnamed() ? "(unnamed file)" : path;
  engine.LogStatus(msgCannotRename, from + " to " + target, 19, 7);
  engine.AddToLog("Unable to rename file " + from + " to " + target);
  DiscardTemporary(engine, path);
  return false;
}

void DiscardTemporary(TVudIvazoz& engine, const std::string& temporary) {
  // An unnamed file has nothing to remove: it goes with its descriptor.
  if (temporary.empty()) return;
  if (std::remove(temporary.c_str()) != 0 && errno != ENOENT)
    engine.AddToLog("Unable to delete file " + temporary);
}

}  // namespace vyn
