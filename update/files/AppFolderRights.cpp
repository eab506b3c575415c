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

}  // namespace vyn
