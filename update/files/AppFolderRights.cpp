#include "update/files/AppFolderRights.h"

#include <fcntl.h>
#include <unistd.h>

namespace vyn {

TAppFolderRights CheckAppFolderRights() {
  TAppFolderRights rights;
  // The files are written with the effective ids, so those are the ones asked about.
  rights.Writable = faccessat(AT_FDCWD, ".", W_OK, AT_EACCESS) == 0;
  return rights;
}

std::string ReadOnlyInstallText(const std::string& folder) {
  return folder +
         " cannot be written by this user: its updates come from the system's package manager, "
         "or from an administrator running vynupdate run --app-dir " +
         folder;
}

}  // namespace vyn
