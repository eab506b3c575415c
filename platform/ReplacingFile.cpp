/*
 * Implements TReplacingFile with a folder descriptor and a TFileBeside opened in it. Write appends
 * to the temporary file, and Commit sets its permissions, flushes it and places it under the
 * target's name. Every failure goes through Fail, which records the text for Error().
 */
#include "platform/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/Folders.h"
#include "platform/OwnerAndMode.h"

namespace vyn {

TReplacingFile::TReplacingFile(std::string target, unsigned mode, bool keepReplaced)
    : FTarget(std::move(target)),
      FName(FTarget.substr(FTarget.rfind('/') + 1)),
      FMode(mode),
      FKeepReplaced(keepReplaced) {
  FFolder = TFileDescriptor(open(FolderOf(FTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (FFolder.Get() >= 0) FFile.emplace(FFolder.Get(), FName);
  if (!Opened()) Fail("cannot create a temporary file beside " + FTarget);
}

TReplacingFile::~TReplacingFile() = default;

// Returns false so callers can write `ok || Fail(...)`; it must run before anything else changes
// errno.
bool TReplacingFile::Fail(const std::string& what) {
  FError = what + ": " + std::strerror(errno);
  return false;
}

bool TReplacingFile::Write(std::string_view bytes) {
  if (!Opened()) return false;
  return FFile->Write(bytes) || Fail("cannot write " + FTarget);
}

bool TReplacingFile::Commit(const std::function<void()>& beforeRename) {
  if (!Opened()) return false;
  unsigned mode = FMode;
  struct stat old {};
  // The replaced file's owner and permissions pass on only when it is a regular file, looked at
  // without following a link; when it is missing, `mode` is used.
  if (FKeepReplaced && fstatat(FFolder.Get(), FName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(old.st_mode) && KeepOwnerAndMode(FFile->Fd(), old, mode) == orNoStatus)
    return Fail("cannot read the status of the new " + FTarget);
  if (!FFile->SetMode(mode)) return Fail("cannot set the permissions of " + FTarget);
  if (!FFile->Flush()) return Fail("cannot write " + FTarget);
  if (beforeRename) beforeRename();
  return FFile->Place(FName) || Fail("cannot replace " + FTarget);
}

}  // namespace vyn
