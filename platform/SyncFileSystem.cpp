#include "platform/SyncFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"

namespace vyn {

bool SyncFileSystem(const std::string& folder) {
  const TFileDescriptor handle(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return handle.Get() >= 0 && syncfs(handle.Get()) == 0;
}

}  // namespace vyn
