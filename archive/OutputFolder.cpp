/*
 * Opens folders by descriptor and keeps each with the index of its names. Open and Enter both end
 * in Listed, which turns a descriptor into a folder only when its names can be read; Enter records
 * a folder it makes, or finds made, in its parent's index before opening it.
 */
#include "archive/OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/Folders.h"

namespace vyn::archive {

namespace {

// O_NOFOLLOW and O_DIRECTORY make the open fail on a link or on anything but a folder, rather than
// follow it.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

std::optional<TOutputFolder> TOutputFolder::Open(const std::string& path, bool create,
                                                 const TWantedNames* wanted) {
  const std::string folder = path.empty() ? "." : path;
  if (create && !ForceDirectories(folder)) return std::nullopt;
  // The target path itself is opened as given, links followed; only entries below it are held to
  // kFolderFlags.
  return Listed(TFileDescriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), wanted);
}

std::optional<TOutputFolder> TOutputFolder::Listed(TFileDescriptor handle,
                                                   const TWantedNames* wanted) {
  if (handle.Get() < 0) return std::nullopt;
  std::optional<TFolderNames> index = TFolderNames::List(handle.Get(), wanted);
  if (!index) return std::nullopt;
  return TOutputFolder(std::move(handle), std::move(*index), wanted);
}

std::optional<TOutputFolder> TOutputFolder::Enter(const std::string& name) {
  const std::string entry = Resolve(name);
  if (!Has(entry)) {
    // The mode is trimmed by the process's file-creation mask, as for any new folder.
    if (mkdirat(Handle(), entry.c_str(), 0777) == 0) {
      Add(entry);
      TFileDescriptor handle(openat(Handle(), entry.c_str(), kFolderFlags));
      // Nothing was in it when it was made: its names need no reading.
      if (handle.Get() >= 0) return TOutputFolder(std::move(handle), TFolderNames(), FWanted);
      return std::nullopt;
    }
    // Made since the names were read, perhaps by another extraction: the open decides.
    if (errno != EEXIST) return std::nullopt;
    // Recorded either way: the open below, with kFolderFlags, then fails when the entry is a link
    // or a file.
    Add(entry);
  }
  return Listed(TFileDescriptor(openat(Handle(), entry.c_str(), kFolderFlags)), FWanted);
}

}  // namespace vyn::archive
