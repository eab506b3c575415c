#pragma once
// The wizard's own texts about what stands in an update's way: a program folder this user
// cannot write (an installed copy), an earlier update that could not be undone. They stand
// outside the text sets, which hold a fixed list, and are in French like the program.

#include <QString>

namespace vyn {

// Shown on the version page of a newer release that this user cannot install in `folder`:
// the two ways out are the system's package manager and an administrator running vynupdate
// with the control file's `address`.
QString ReadOnlyFolderNote(const QString& folder, const QString& address);

// Shown on the version page while an interrupted update that could not be undone wholly has
// left old and new files mixed; the details are in the update log `log`.
QString UnsettledUpdateNote(const QString& log);

}  // namespace vyn
