#include "archive/OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Folders.h"

namespace vyn::archive {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

std::optional<TOutputFolder> TOutputFolder::Open(const std::string& path, bool create,
                                                 const TWantedNames* wanted) {
  const std::string folder = path.empty() ? "." : path;
  if (create && !ForceDirectories(folder)) return std::nullopt;
  const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return std::nullopt;
  return Listed(handle, wanted);
}

std::optional<TOutputFolder> TOutputFolder::Listed(int handle, const TWantedNames* wanted) {
  std::optional<TFolderNames> index = TFolderNames::List(handle, wanted);
  if (!index) {
    close(handle);
    return std::nullopt;
  }
  return TOutputFolder(handle, std::move(*index), wanted);
}

TOutputFolder::TOutputFolder(TOutputFolder&& other) noexcept
    : FHandle(other.FHandle), FIndex(std::move(other.FIndex)), FWanted(other.FWanted) {
  other.FHandle = -1;
}

TOutputFolder& TOutputFolder::operator=(TOutputFolder&& other) noexcept {
  if (this != &other) {
    if (FHandle >= 0) close(FHandle);
    FHandle = other.FHandle;
    FIndex = std::move(other.FIndex);
    FWanted = other.FWanted;
    other.FHandle = -1;
  }
  return *this;
}

TOutputFolder::~TOutputFolder() {
  if (FHandle >= 0) close(FHandle);
}

std::optional<TOutputFolder> TOutputFolder::Enter(const std::string& name) {
  const std::string entry = Resolve(name);
  if (!Has(entry)) {
    if (mkdirat(FHandle, entry.c_str(), 0777) == 0) {
      Add(entry);
      const int handle = openat(FHandle, entry.c_str(), kFolderFlags);
      // Nothing was in it when it was made: its names need no reading.
      if (handle >= 0) return TOutputFolder(handle, TFolderNames(), FWanted);
      return std::nullopt;
    }
    // Made since the names were read, perhaps by another extraction: the open decides.
    if (errno != EEXIST) return std::nullopt;
    Add(entry);
  }
  const int handle = openat(FHandle, entry.c_str(), kFolderFlags);
  if (handle < 0) return std::nullopt;
  return Listed(handle, FWanted);
}

}  // namespace vyn::archive
