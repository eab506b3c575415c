#include "archive/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/FileCreationMode.h"

namespace vyn::archive {

namespace {

constexpr int kCreateFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

TOutputFile::TOutputFile(TOutputFolder& folder, std::string name, std::mt19937& random,
                         TNewFilePlace newFile, unsigned umask)
    : FFolder(&folder), FName(std::move(name)), FUmask(umask), FReplaces(folder.Has(FName)) {
  if (!FReplaces && newFile == nfInPlace) {
    // What it holds is no secret while it is written: the finished file is as readable.
    FMode = NewFileMode({}, umask);
    FHandle = openat(folder.Handle(), FName.c_str(), kCreateFlags, FMode);
    FCreated = FHandle >= 0;
    // Anything else than an entry made since the folder's names were read is a failure.
    if (FCreated || errno != EEXIST) return;
    folder.Add(FName);
    FMode = 0600;
  }
  struct stat replaced {};
  if (fstatat(folder.Handle(), FName.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0) {
    FReplaces = true;
    // A folder at the name could never be replaced: fail before anything is written.
    if (S_ISDIR(replaced.st_mode)) return;
    if (S_ISREG(replaced.st_mode)) FReplacedMode = replaced.st_mode & 0777;
  }
  for (int tries = 0; tries < 100 && FHandle < 0; ++tries) {
    char temporary[32];
    std::snprintf(temporary, sizeof temporary, ".vyn%08X.tmp", static_cast<unsigned>(random()));
    // A name the folder has may be one that a file waiting in a batch is about to take.
    if (folder.Has(temporary)) continue;
    FHandle = openat(folder.Handle(), temporary, kCreateFlags, FMode);
    if (FHandle >= 0)
      FTemporary = temporary;
    else if (errno != EEXIST)
      break;
  }
  FCreated = FHandle >= 0;
}

TOutputFile::~TOutputFile() {
  if (FHandle >= 0) close(FHandle);
  if (FCreated && !FDone) unlinkat(FFolder->Handle(), (Beside() ? FTemporary : FName).c_str(), 0);
}

bool TOutputFile::Finish(std::optional<std::time_t> lastWrite, std::string_view head) {
  if (FHandle < 0) return false;
  const unsigned mode = FReplacedMode ? *FReplacedMode : NewFileMode(head, FUmask);
  if (mode != FMode && fchmod(FHandle, mode) != 0) return false;
  if (lastWrite) {
    const timespec times[2] = {{0, UTIME_OMIT}, {*lastWrite, 0}};
    if (futimens(FHandle, times) != 0) return false;
  }
  const bool closed = close(FHandle) == 0;
  FHandle = -1;
  if (!closed) return false;
  if (!Beside()) {
    FDone = true;
    FFolder->Add(FName);
  }
  return true;
}

std::string TOutputFile::HandOver() {
  FDone = true;
  return FTemporary;
}

}  // namespace vyn::archive
