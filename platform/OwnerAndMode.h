#pragma once
// The owner and permissions a new file takes over from the file it replaces, granting nobody
// more than the replaced file did.

#include <sys/stat.h>

namespace vyn {

enum TOwnerResult { orKept, orNoStatus, orNoOwner };

// Gives the file open as `fd` the owner and group of `like` as far as this process may (only
// root gives a file away; a group is kept when the process belongs to it) and sets `mode` to
// the permissions of `like` less what would reach someone else: set-group-id, and the group's
// bits beyond those of everybody else, when the group is not kept; set-user-id when the owner
// is not. orNoStatus: the file's status cannot be read. orNoOwner: root could not give the file
// its owner (errno says why); `mode` is safe all the same.
TOwnerResult KeepOwnerAndMode(int fd, const struct stat& like, unsigned& mode);

}  // namespace vyn
