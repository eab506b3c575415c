#pragma once
// Work that may outlive the updater: freeing the old files of a committed apply costs more than
// the apply itself on some disks (every block goes back to the file system, discarded on the
// way), and nothing waits for it. A child process does it while the updater goes on to start the
// program again and ends. The child keeps every descriptor it inherits to its end, the staging
// lock among them, so no other updater or recovery touches the staging folder meanwhile.

#include <functional>

namespace vyn {

// Runs `work` in a child process of its own session, its standard streams on /dev/null (it holds
// no pipe a caller reads to its end); on this thread when no child can be made.
void RunDetached(const std::function<void()>& work);

}  // namespace vyn
