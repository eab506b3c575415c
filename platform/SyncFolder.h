#pragma once
// Making renames, links and removals in a folder durable.

#include <string>

namespace vyn {

// Flushes the folder's entries to disk; false when it cannot be opened or flushed.
bool SyncFolder(const std::string& folder);
// The same for a folder held open as `folder`.
bool SyncFolder(int folder);

}  // namespace vyn
