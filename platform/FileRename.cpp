/*
 * Renames with renameat, or with renameat2 and RENAME_NOREPLACE when an existing target must stay.
 */
#include "platform/FileRename.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vyn {

bool RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to,
              TPlacing placing) {
  if (placing == plReplace) return renameat(fromFolder, from.c_str(), toFolder, to.c_str()) == 0;
  if (renameat2(fromFolder, from.c_str(), toFolder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS means the flag is unsupported; linkat then fails with EEXIST on an existing
  // target.
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (linkat(fromFolder, from.c_str(), toFolder, to.c_str(), 0) != 0) return false;
  unlinkat(fromFolder, from.c_str(), 0);
  return true;
}

}  // namespace vyn
