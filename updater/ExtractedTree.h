#pragma once
// Files extracted into a scratch folder (a cabinet's), put in place as files of an apply.

#include <string>

#include "updater/ApplyTransaction.h"

namespace vyn {

// Places every file below `scratch` under `target` (with its trailing '/'; "" the current
// folder), making the folders they lie in, each through `transaction`; in name order. False at
// the first that cannot be placed, or at anything but a plain file or a folder.
bool PlaceExtractedTree(TApplyTransaction& transaction, const std::string& scratch,
                        const std::string& target);

}  // namespace vyn
