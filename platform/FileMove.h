#pragma once
// Moving a finished file into place, also across file systems.

#include <string>

namespace vyn {

// Whether a move may replace what stands at its new name.
enum TPlacing { plReplace, plKeepExisting };

// Renames the entry `from` of the folder open as `fromFolder` to `to` in the folder open as
// `toFolder` (on the same file system), in one step. With plKeepExisting an entry already at
// `to`, a link included, stays and errno is EEXIST; a file system that cannot rename without
// replacing gets a hard link and an unlink, which never replace either. False (errno set) on
// failure, `from` then as it was.
bool RenameAt(int fromFolder, const std::string& from, int toFolder, const std::string& to,
              TPlacing placing);

// Renames `from` to `to`, replacing `to` in one step. On another file system the file is copied
// (never through a link) beside `to` with `mode` and that copy is renamed, so `to` appears
// whole or not at all; `from` then goes. On failure `from` stays, `to` is as it was, and
// errno tells why; false.
bool MoveFileReplacing(const std::string& from, const std::string& to, unsigned mode);

}  // namespace vyn
