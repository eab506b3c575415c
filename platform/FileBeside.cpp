#include "platform/FileBeside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>

#include "platform/FileData.h"
#include "platform/SyncFolder.h"

namespace vyn {

namespace {

constexpr int KNameTries = 100;
// ".", the stem, "." and six characters within the longest name a folder takes.
constexpr size_t KMostStem = NAME_MAX - 8;

// Names need not be secret, only unlikely to be taken: the exclusive creation does the rest.
std::string FreshName(const std::string& stem) {
  static constexpr char KCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  std::string name = "." + stem.substr(0, KMostStem) + ".";
  for (int i = 0; i < 6; ++i) name += KCharacters[random() % (sizeof KCharacters - 1)];
  return name;
}

}  // namespace

TFileBeside::TFileBeside(int folder, const std::string& stem, unsigned mode,
                         const std::function<bool(const std::string&)>& taken)
    : FFolder(folder) {
  for (int i = 0; i < KNameTries; ++i) {
    std::string name = FreshName(stem);
    if (taken && taken(name)) continue;
    const int fd =
        openat(FFolder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      FName = std::move(name);
      FFile = TFileDescriptor(fd);
      return;
    }
    if (errno != EEXIST) return;
  }
  errno = EEXIST;
}

TFileBeside::~TFileBeside() {
  if (Created()) unlinkat(FFolder, FName.c_str(), 0);
}

bool TFileBeside::Write(std::string_view bytes) {
  if (!WriteAll(FFile.Get(), bytes)) return false;
  // Only a hint: a failure shows at the flush.
  const auto count = static_cast<off_t>(bytes.size());
  if (count > 0) sync_file_range(FFile.Get(), FWritten, count, SYNC_FILE_RANGE_WRITE);
  FWritten += count;
  return true;
}

bool TFileBeside::SetMode(unsigned mode) {
  return fchmod(FFile.Get(), mode) == 0;
}

bool TFileBeside::Flush() {
  return fsync(FFile.Get()) == 0 && Close();
}

bool TFileBeside::Close() {
  return FFile.Close() == 0;
}

bool TFileBeside::Place(const std::string& name, TPlacing placing) {
  if (!Rename(name, placing)) return false;
  // The file is in place either way; a folder that cannot be flushed only leaves the rename
  // to the system's own writeback.
  SyncFolder(FFolder);
  return true;
}

bool TFileBeside::Rename(const std::string& name, TPlacing placing) {
  if (!RenameAt(FFolder, FName, FFolder, name, placing)) return false;
  FName.clear();
  return true;
}

std::string TFileBeside::HandOver() {
  std::string name;
  name.swap(FName);
  return name;
}

}  // namespace vyn
