#pragma once
// A folder where programs may not run: a tmpfs mounted noexec, in a mount namespace of the test
// process's own, so nothing of it outlives the test or shows outside it.

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace vyn::test {

class TNoexecMount {
public:
  // Mounts it at `folder` (made when missing).
  explicit TNoexecMount(const std::string& folder) : FFolder(folder) {
    std::filesystem::create_directories(folder);
    if (unshare(CLONE_NEWNS) != 0)
      FError = std::string("cannot have a mount namespace of its own: ") + std::strerror(errno);
    else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("tmpfs", folder.c_str(), "tmpfs", MS_NOEXEC | MS_NOSUID, "mode=0755") != 0)
      FError = std::string("cannot mount a noexec tmpfs: ") + std::strerror(errno);
  }
  ~TNoexecMount() {
    if (FError.empty()) umount2(FFolder.c_str(), MNT_DETACH);
  }
  TNoexecMount(const TNoexecMount&) = delete;
  TNoexecMount& operator=(const TNoexecMount&) = delete;

  // Why there is no such folder; "" when there is.
  const std::string& Error() const { return FError; }

private:
  std::string FFolder;
  std::string FError;
};

}  // namespace vyn::test
