#pragma once
// Journals an older updater kept in the staging folder, a temporary folder that a restart of the
// machine empties: moved to where the install's journals are kept now before anything settles
// them, so that the apply they describe is still put back or kept.

#include <string>

#include "updater/UpdaterLog.h"

namespace vyn {

// Moves the journal (and the unsettled journal) an older updater left in `staging` to those of
// the install in `install`, under the staging folder's lock. Only a plain file of this user's,
// of one name, that nobody else can write, and whose entries all lie in that install is moved;
// anything else stays where it is, refused and logged, and so does a journal that would take
// the place of another. False when a journal was left behind.
bool MoveStagingJournals(const std::string& staging, const std::string& install,
                         const TUpdaterLog& log);

}  // namespace vyn
