#pragma once
// What a program that hands over to the updater does first when it starts: an apply that was
// interrupted (the updater killed half-way) has left a mix of old and new files, which is put
// back before anything of the program is used.

#include <string>

#include "updater/Recovery.h"

namespace vyn {

// Settles the journal an interrupted apply left for the install in `install`, under the lock
// of `staging`, logging to the update log at `logPath`. rcBusy, touching nothing, while an
// updater or another run is at work there.
TRecovery RecoverAtStart(const std::string& staging, const std::string& logPath,
                         const std::string& install);

// An earlier apply of the install in `install` left a journal that could not be settled, and
// no updater is at work in `staging`: some files may be new and others old until a complete
// update takes over.
bool HasUnsettledApply(const std::string& staging, const std::string& install);

// A rollback may have put the program's old file back while this process runs the new one:
// then the old file is started in its place, with the same arguments. Returns when the file
// is still the one running (or cannot be started).
void RestartIfReplaced(char** argv);

}  // namespace vyn
