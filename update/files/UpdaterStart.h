#pragma once
// Starting the updater written out for a handoff. A staging folder that refuses to run programs
// (a temporary folder mounted noexec) would stop every update without a word: the updater, and
// the patch tool it runs beside itself, are then written out where programs may run.

#include <string>
#include <vector>

#include "platform/Process.h"

namespace vyn {

// Starts `staging` + "dezaziz.exe" with `arguments`, else a copy written out into the first
// of the user's program folders that runs it, detached from this process (its own session,
// /dev/null for its standard streams), with the staging lock `lock` (-1 none) passed on. Not
// Started, with the first error, when none does.
TProcessResult StartUpdater(const std::string& staging, const std::vector<std::string>& arguments,
                            int lock);

}  // namespace vyn
