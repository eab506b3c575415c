#pragma once
// A cabinet as one part of a set: the parts after it joined to it, and the files it only
// finishes, whose data began in a part before it.

#include <mspack.h>

#include <deque>
#include <string>

#include "archive/MspackSystem.h"

namespace vyn::archive {

// Joins to `first`, opened from `path`, every part that follows it: each part names the next,
// which is looked for in the same folder without regard to case. `paths` keeps the parts' paths
// for as long as the set is open. False, with the parts joined so far staying joined, when a
// named part is missing, its name is not a plain name of that folder, it is no plain file or
// was already joined, it belongs to another set, or it does not continue the one before it.
bool JoinNextParts(mscab_decompressor& decompressor, mscabd_cabinet& first, const std::string& path,
                   std::deque<std::string>& paths);

// True when `file` of the set that `first` begins cannot be extracted because its data began
// in a part before `first`: that part extracts it. Leaves `system` without an output.
bool IsContinuedFromEarlierPart(TMspackSystem& system, mscab_decompressor& decompressor,
                                const mscabd_cabinet& first, mscabd_file& file);

}  // namespace vyn::archive
