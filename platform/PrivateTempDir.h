#pragma once
// The current user's own folder inside the system temporary folder. The system folder is
// shared with every user, so a name there may already be someone else's file, folder or link.

#include <string>
#include <vector>

namespace vyn {

// "$TMPDIR/vynupdate-<uid>" (without trailing '/'), created with mode 0700. A folder of that
// name that is a link, not a folder, another user's, or open to others is never used: the
// process then makes a folder of its own with an unpredictable name and keeps it for later
// calls. "" when neither can be had.
std::string PrivateTempDir();

// The usual name of that folder, "$TMPDIR/vynupdate-<uid>", whether or not it exists.
std::string UsualPrivateTempDir();

// True when `folder` is a real folder (not a link) owned by this user and closed to others.
bool IsPrivateFolder(const std::string& folder);

// Folders of this user's where programs may run, for when the private temporary folder refuses
// them (a temporary folder mounted noexec): "$XDG_RUNTIME_DIR/vynupdate", then
// "$XDG_CACHE_HOME/vynupdate" (by default under ~/.cache), each made with mode 0700 and given
// only when it is a private folder; without trailing '/'.
std::vector<std::string> PrivateProgramDirs();

}  // namespace vyn
