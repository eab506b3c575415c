#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/FileData.h"
#include "platform/Folders.h"
#include "platform/SyncFolder.h"

namespace vyn {

namespace {

// A hidden name beside the target, so that a folder listing does not show a half file.
std::string TemporaryPattern(const std::string& target) {
  const std::string folder = FolderOf(target);
  const size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return (folder == "/" ? "" : folder) + "/." + name + ".XXXXXX";
}

}  // namespace

TReplacingFile::TReplacingFile(std::string target, unsigned mode, bool keepReplaced)
    : FTarget(std::move(target)), FMode(mode), FKeepReplaced(keepReplaced) {
  std::string temporary = TemporaryPattern(FTarget);
  FFile = TFileDescriptor(mkostemp(temporary.data(), O_CLOEXEC));
  if (FFile.Get() < 0) {
    Fail("cannot create a temporary file beside " + FTarget);
    return;
  }
  FTemporary = temporary;
}

TReplacingFile::~TReplacingFile() {
  if (!FTemporary.empty()) unlink(FTemporary.c_str());
}

bool TReplacingFile::Fail(const std::string& what) {
  FError = what + ": " + std::strerror(errno);
  return false;
}

bool TReplacingFile::Write(std::string_view bytes) {
  if (!Opened()) return false;
  return WriteAll(FFile.Get(), bytes) || Fail("cannot write " + FTarget);
}

bool TReplacingFile::Commit(const std::function<void()>& beforeRename) {
  if (!Opened()) return false;
  mode_t mode = FMode;
  struct stat old {};
  if (FKeepReplaced && lstat(FTarget.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
    if (fchown(FFile.Get(), old.st_uid, old.st_gid) != 0) mode &= ~(S_ISUID | S_ISGID);
  }
  if (fchmod(FFile.Get(), mode) != 0) return Fail("cannot set the permissions of " + FTarget);
  if (fsync(FFile.Get()) != 0 || FFile.Close() != 0) return Fail("cannot write " + FTarget);
  if (beforeRename) beforeRename();
  if (rename(FTemporary.c_str(), FTarget.c_str()) != 0) return Fail("cannot replace " + FTarget);
  FTemporary.clear();
  // The file is in place either way; a folder that cannot be flushed only leaves the rename
  // to the system's own writeback.
  SyncFolder(FolderOf(FTarget));
  return true;
}

}  // namespace vyn
