#pragma once
// The new file that is to replace another: it takes the replaced file's owner and permissions
// (an executable stays executable), or the usual mode of a new file when there is none.

#include <functional>
#include <string>

namespace vyn {

// The file of `folder` that `name` replaces: an existing entry of that name without regard to
// case, else folder + name. `folder` "" is the current folder.
std::string ReplacedFile(const std::string& folder, const std::string& name);

// Copies the plain file `from` (never through a link) to the new file `incoming`, which is to
// replace `replaced`.
bool WriteCopy(const std::string& from, const std::string& incoming, const std::string& replaced);

// WriteMoved for a file that must pass `judge`, which reads it from the descriptor it is given:
// the file judged is the file moved. One put in its place meanwhile is not placed (EBADMSG);
// on another file system the copy made is the one judged.
bool WriteMovedJudged(const std::string& from, const std::string& incoming,
                      const std::string& replaced, const std::function<bool(int fd)>& judge);

// Makes the plain file `from` (never through a link) the new file `incoming` too, by a second
// name: no data is copied, and removing `from` once the apply is committed frees nothing. The
// file then has the permissions `replaced` hands on, under both names. Where it has a second
// name already (it replaces another file too), `replaced` is another user's, or no second name
// can be made (another file system), it is copied.
bool WriteShared(const std::string& from, const std::string& incoming, const std::string& replaced);

// Moves the plain file `from` to the new file `incoming`, which is to replace `replaced`; on
// another file system it is copied with its last-write time, then removed.
bool WriteMoved(const std::string& from, const std::string& incoming, const std::string& replaced);

}  // namespace vyn
