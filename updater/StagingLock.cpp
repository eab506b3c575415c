/*
 * Opens the staging folder and takes an exclusive flock on it, either at once or after waiting.
 * Only a folder owned by the effective user and not writable by others is trusted and locked. The
 * inherited-descriptor constructor adopts a passed descriptor only when it is the same folder,
 * matched by device and inode, and it can be locked. Otherwise that constructor falls back to the
 * plain one by assignment.
 */
#include "updater/StagingLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vyn {

namespace {

// Retried on EINTR, so a signal during a waiting lock does not count as failure.
bool LockFolder(int fd, int how) {
  int result;
  do {
    result = flock(fd, how);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

}  // namespace

TStagingLock::TStagingLock(const std::string& staging, int inherited, bool wait,
                           const std::function<void()>& onWait) {
  std::string folder = staging;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat given {};
  struct stat st {};
  // lstat rather than stat, so a link at the folder's name never matches the descriptor.
  if (inherited >= 0 && fstat(inherited, &given) == 0 && lstat(folder.c_str(), &st) == 0 &&
      S_ISDIR(st.st_mode) && given.st_dev == st.st_dev && given.st_ino == st.st_ino &&
      st.st_uid == geteuid() && (st.st_mode & S_IWOTH) == 0 &&
      LockFolder(inherited, LOCK_EX | LOCK_NB)) {
    // Close-on-exec, so the lock is not passed on to programs this process starts.
    fcntl(inherited, F_SETFD, FD_CLOEXEC);
    FFolder = TFileDescriptor(inherited);
    FTrusted = true;
    FHeld = true;
    return;
  }
  *this = TStagingLock(staging, wait, onWait);
}

void TStagingLock::Release() {
  FFolder.Close();
  FHeld = false;
}

TStagingLock::TStagingLock(const std::string& staging, bool wait,
                           const std::function<void()>& onWait) {
  std::string folder = staging;
  // A trailing '/' would make the open follow a link at the folder's name.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Only an empty `staging` gets here; "/" stays "/". The lock stays neither trusted nor held.
  if (folder.empty()) return;
  FFolder = TFileDescriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  FTrusted = FFolder.Get() >= 0 && fstat(FFolder.Get(), &st) == 0 && S_ISDIR(st.st_mode) &&
             st.st_uid == geteuid() && (st.st_mode & S_IWOTH) == 0;
  if (!FTrusted) return;
  FHeld = LockFolder(FFolder.Get(), LOCK_EX | LOCK_NB);
  // Any error but EWOULDBLOCK, or no `wait`, leaves the lock not held.
  if (FHeld || errno != EWOULDBLOCK || !wait) return;
  if (onWait) onWait();
  FHeld = LockFolder(FFolder.Get(), LOCK_EX);
}

}  // namespace vyn
