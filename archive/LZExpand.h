#pragma once
// Expansion of an SZDD-compressed file.

#include <string>

namespace vyn {

// Expands `name` into the file named by its header, in the same folder: the name with its last
// character replaced by the header's character, a letter taking the case of the name's last
// letter; with no character in the header, the name without the '_' that ends it. An existing
// file of that name without regard to case takes its place. A header that declares 0 bytes gives
// an empty file, whatever follows it. The data is written beside it and
// renamed there only when its length is the header's, then `name` is deleted; the expanded
// path is returned. Otherwise `name` is returned and nothing is changed: for a file that is
// not SZDD, a damaged or short one, a name the header cannot complete (no character and no
// final '_'), a character that would make a name that is not a sibling of `name` ('/', '\',
// ".", "..", nothing, or `name` itself), or a write that fails.
std::string ExpandLZFile(const std::string& name);

enum class TLZResult {
  lzNotCompressed,  // no SZDD file (or none that can be read): nothing to expand
  lzFailed,         // an SZDD file that is damaged, short, or gives no usable name
  lzExpanded,
};

struct TLZExpansion {
  TLZResult Result = TLZResult::lzNotCompressed;
  std::string Path;  // lzExpanded: the expanded file
};

// The same expansion into `folder` (with its trailing '/'; "" is the current folder), where
// nothing is changed but the expanded file; `name` itself stays.
TLZExpansion ExpandLZFileInto(const std::string& name, const std::string& folder);

}  // namespace vyn
