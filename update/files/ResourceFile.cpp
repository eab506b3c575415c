/*
 * Writes a packed resource into a folder under a name ending in '_' and expands it there to its
 * real name.
 */
#include "update/files/ResourceFile.h"

#include <cstdio>
#include <stdexcept>

#include "archive/LZExpand.h"
#include "platform/FileCreationMode.h"
#include "platform/ReplacingFile.h"

namespace vyn {

namespace {

void WriteResourceFile(std::string_view bytes, const std::string& folder, const std::string& name,
                       unsigned mode, const std::string& what) {
  TReplacingFile file(folder + name, mode, false);
  if (!file.Write(bytes) || !file.Commit())
    throw std::runtime_error("Cannot write " + what + " (" + file.Error() + ")");
}

}  // namespace

void UnpackResource(std::string_view packed, const std::string& folder, const std::string& name,
                    const std::string& what) {
  std::string packedName = name;
  // `name` must not be empty; "patcher.exe" is written as "patcher.ex_".
  packedName.back() = '_';
  // Read/write for all, less the process umask.
  WriteResourceFile(packed, folder, packedName, 0666 & ~CurrentUmask(022), what);
  // Success means the expander reported exactly `folder` + `name`; otherwise the packed file is
  // removed and the call throws.
  if (ExpandLZFile(folder + packedName) != folder + name) {
    std::remove((folder + packedName).c_str());
    throw std::runtime_error("Cannot expand " + what + " in " + folder);
  }
}

}  // namespace vyn
