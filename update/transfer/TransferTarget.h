#pragma once
// Putting a finished temporary file in place of its target, shared by the downloads and the
// local copy: the old target is deleted (made writable and deleted again when that fails), the
// temporary file is moved there, and the result gets the target's permissions.

#include <sys/types.h>

#include <string>

namespace vyn {

class TVudIvazoz;
class TTemporaryFile;

// What is at a target before a file is put there: looked at once, never through a link.
struct TOldTarget {
  bool Exists = false;
  bool PlainFile = false;
  unsigned Mode = 0;
  uid_t Uid = 0;
  gid_t Gid = 0;
};
TOldTarget LookAtTarget(const std::string& target);

// The mode a file takes at a target: the old target's when it is a plain file (less set-user-id
// when its owner is not this process's user, less set-group-id and the group's bits beyond
// everybody's when its group is not this process's), else 0666 less
// the file-creation mask `mask`, plus the executable bits (less `mask`) when the file's first
// bytes `head` make it an ELF file or a script.
unsigned TargetFileMode(const TOldTarget& old, const std::string& head, unsigned mask);

// Deletes `target` when it exists, making it and its folder writable for a second try. On
// failure writes message 972 and the raw log line; false.
bool DeleteOldTarget(TVudIvazoz& engine, const std::string& target, const TOldTarget& old);

// Releases the finished `temporary` and moves it to `target` (also across file systems), or
// links it there when it is unnamed, with the mode given; with `durable` its bytes are put on
// the disk before it takes the name. On failure writes message 973 and the raw log line,
// removes the temporary file; false.
bool MoveToTarget(TVudIvazoz& engine, TTemporaryFile& temporary, const std::string& target,
                  unsigned mode, bool durable);

// Removes a temporary file that is no longer wanted; a failure goes to the log as a raw line.
void DiscardTemporary(TVudIvazoz& engine, const std::string& temporary);

}  // namespace vyn
