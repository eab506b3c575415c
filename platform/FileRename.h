#pragma once
// Renaming a finished file to its name in one step, replacing what stands there or never.

#include <string>

namespace vyn {

// Whether a rename may replace what stands at its new name.
enum TPlacing { plReplace, plKeepExisting };

// Renames the entry `from` of the folder open as `fromFolder` to `to` in the folder open as
// `toFolder` (on the same file system), in one step. With plKeepExisting an entry already at
// `to`, a link included, stays and errno is EEXIST; a file system that cannot rename without
// replacing gets a hard link and an unlink, which never replace either. False (errno set) on
// failure, `from` then as it was.
bool RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to,
              TPlacing placing);

}  // namespace vyn
