#pragma once
// Putting what was written to one file system on the disk in one step. The files of an update
// are staged without a sync of their own and made durable together before anything relies on
// them: one sync per update instead of one per file.

#include <string>

namespace vyn {

// Writes back everything of the file system that holds `folder` and waits for it; false (errno
// set) when the folder cannot be opened or the file system reports a write error.
bool SyncFileSystem(const std::string& folder);

}  // namespace vyn
