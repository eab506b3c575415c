#pragma once
// A file an earlier run left where this one would fetch it (an application component whose
// handoff did not happen, say): used as it is when it is proven to be the very file the control
// file describes, instead of fetching it again.

#include <string>

namespace vyn {

class TVudIvazoz;
class TFileDescription;

// True when `path` is a plain, non-empty file with the size `item` gives (its new size, else its
// file size, when either is given) and the SHA-256 the control file gives, else the one this
// program recorded when it fetched the copy (RecordStagedCopy). The file then counts as fetched:
// its progress is reported and OnFileDownloaded raised. Any other file is fetched again: a
// 32-bit checksum proves nothing.
bool UseStagedCopy(TVudIvazoz& engine, const TFileDescription& item, const std::string& path);

// Records the SHA-256 of the file at `path`, just fetched into the private staging folder, in a
// folder of its own there, for a later run's UseStagedCopy. Nothing outside a private folder.
void RecordStagedCopy(const std::string& path);

}  // namespace vyn
