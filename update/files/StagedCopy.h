#pragma once
// A file an earlier run left where this one would fetch it (an application component whose
// handoff did not happen, say): used as it is when it is the very file the control file
// describes, instead of fetching it again.

#include <string>

namespace vyn {

class TVudIvazoz;
class TFileDescription;

// True when `path` is a plain, non-empty file with the size `item` gives (its new size, else its
// file size, when either is given) and its hash: the SHA-256 when given, else the checksum,
// which is only trusted together with a size. The file then counts as fetched: its progress is
// reported and OnFileDownloaded raised. A file that matches nothing given is fetched again.
bool UseStagedCopy(TVudIvazoz& engine, const TFileDescription& item, const std::string& path);

}  // namespace vyn
