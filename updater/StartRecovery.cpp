/*
 * Start-time helpers, each using a non-waiting staging lock. They settle an interrupted apply's
 * journal, report whether a journal is still left, or re-execute the program when its file is no
 * longer the image running.
 */
#include "updater/StartRecovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/Folders.h"
#include "updater/ApplyJournal.h"
#include "updater/StagingLock.h"
#include "updater/UpdaterLog.h"

namespace vyn {

TRecovery RecoverAtStart(const std::string& staging, const std::string& logPath,
                         const std::string& install) {
  // Not waiting: a folder locked by another process gives rcBusy instead of blocking the start.
  const TStagingLock lock(staging, false);
  if (!lock.Trusted()) return TRecovery::rcNothing;
  if (!lock.Held()) return TRecovery::rcBusy;
  return RecoverInterruptedApply(staging, install, TUpdaterLog(logPath, true));
}

bool HasUnsettledApply(const std::string& staging, const std::string& install) {
  const TStagingLock lock(staging, false);
  // Held implies trusted, so an untrusted folder reports nothing.
  return lock.Held() &&
         (FileExists(JournalFile(install)) || FileExists(UnsettledJournalFile(install)));
}

void RestartIfReplaced(char** argv) {
  const std::string path = ExePath();
  struct stat running {};
  struct stat file {};
  // A file at the program's path with a different device or inode than the running image is
  // started instead; when execv fails, this function returns.
  if (path.empty() || stat("/proc/self/exe", &running) != 0 || stat(path.c_str(), &file) != 0 ||
      (running.st_dev == file.st_dev && running.st_ino == file.st_ino))
    return;
  execv(path.c_str(), argv);
}

}  // namespace vyn
