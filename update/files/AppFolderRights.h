#pragma once
// Whether this user can replace the application's files. The updater never runs with more
// rights than its user: a copy in a folder the user cannot write is updated by the system's
// package manager or by an administrator's own vynupdate run.

#include <string>

namespace vyn {

struct TAppFolderRights {
  bool Writable = false;  // the current folder, for this process's effective ids
};

// The current folder's rights.
TAppFolderRights CheckAppFolderRights();

// Why `folder`, which this user cannot write, is not updated here, and how it is.
std::string ReadOnlyInstallText(const std::string& folder);

}  // namespace vyn
