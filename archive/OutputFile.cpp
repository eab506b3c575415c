#include "archive/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/FileCreationMode.h"
#include "platform/OwnerAndMode.h"

namespace vyn::archive {

TOutputFile::TOutputFile(TOutputFolder& folder, std::string name, TNewFilePlace newFile,
                         unsigned umask)
    : FFolder(&folder), FName(std::move(name)), FUmask(umask), FReplaces(folder.Has(FName)) {
  if (!FReplaces && newFile == nfInPlace) {
    // What it holds is no secret while it is written: the finished file is as readable.
    FMode = NewFileMode({}, umask);
    FInPlace = TFileDescriptor(openat(folder.Handle(), FName.c_str(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FMode));
    FCreated = FInPlace.Get() >= 0;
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
    if (S_ISREG(replaced.st_mode)) FReplaced = replaced;
  }
  // A name the folder has may be one that a file waiting in a batch is about to take.
  FBeside.emplace(folder.Handle(), FName, FMode,
                  [&folder](const std::string& temporary) { return folder.Has(temporary); });
  if (!FBeside->Created()) FBeside.reset();
}

TOutputFile::~TOutputFile() {
  if (FCreated && !FDone) unlinkat(FFolder->Handle(), FName.c_str(), 0);
}

bool TOutputFile::Finish(std::optional<std::time_t> lastWrite, std::string_view head) {
  const int handle = Handle();
  if (handle < 0) return false;
  unsigned mode = NewFileMode(head, FUmask);
  if (FReplaced) {
    if (KeepOwnerAndMode(handle, *FReplaced, mode) == orNoStatus) return false;
    mode &= 0777;
  }
  if (mode != FMode && fchmod(handle, mode) != 0) return false;
  if (lastWrite) {
    const timespec times[2] = {{0, UTIME_OMIT}, {*lastWrite, 0}};
    if (futimens(handle, times) != 0) return false;
  }
  if (Beside()) return FBeside->Close();
  if (FInPlace.Close() != 0) return false;
  FDone = true;
  FFolder->Add(FName);
  return true;
}

std::string TOutputFile::HandOver() {
  return FBeside->HandOver();
}

}  // namespace vyn::archive
