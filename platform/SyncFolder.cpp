/*
 * Flushes a folder's entries by calling fsync on a descriptor of the folder, which is opened here
 * when given by name.
 */
#include "platform/SyncFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace vyn {

bool SyncFolder(const std::string& folder) {
  const TFileDescriptor fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return fd.Get() >= 0 && SyncFolder(fd.Get());
}

bool SyncFolder(int folder) {
  return fsync(folder) == 0;
}

}  // namespace vyn
