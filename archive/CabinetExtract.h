#pragma once
// Extraction of every file of a cabinet into a folder.

#include <string>
#include <vector>

namespace vyn {

// Extracts the files of `cabinet` below `target` (the current folder when empty; made with its
// parents when missing), keeping the folders stored with each name ('\' separates), which are
// made as needed. A file that takes a new name is written in place; one that replaces a file is
// written beside it and renamed over it when whole, once its data is on disk, so that even
// after a crash the replaced file is whole old or whole new. Each gets the cabinet's date and
// time as its last-write time (the present moment when it has none). A cabinet that is one
// part of a set is extracted with the parts after it, which it names and which lie in its
// folder (names matched without regard to case); the files it only finishes belong to the part
// before it and are left out. A file that is not a cabinet, an unreadable one, a part of the
// set that is missing or does not belong to it, a stored name that is absolute or holds "..",
// or a file that cannot be written or does not decode stops the extraction: nothing at all is
// written for a missing part or a refused name, the file being written is removed, files
// before it stay. Extractions run one at a time.
// 0 when every file was extracted, else -1.
int ExtractCabinet(const std::string& cabinet, const std::string& target);

// What became of an extraction beyond its result.
struct TCabinetOutcome {
  std::string Why;                 // why it failed, "" when it did not
  std::vector<std::string> Parts;  // the cabinet and each part of its set after it
};
int ExtractCabinet(const std::string& cabinet, const std::string& target, TCabinetOutcome& outcome);

}  // namespace vyn
