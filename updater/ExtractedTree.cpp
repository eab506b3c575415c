/*
 * Walks the whole scratch folder before placing anything, so a walk error places nothing. Each
 * entry is then placed in sorted path order through the transaction.
 */
#include "updater/ExtractedTree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "updater/ReplaceFile.h"

namespace vyn {

namespace fs = std::filesystem;

bool PlaceExtractedTree(TApplyTransaction& transaction, const std::string& scratch,
                        const std::string& target) {
  std::vector<fs::path> extracted;
  std::error_code error;
  for (fs::recursive_directory_iterator it(scratch, error), end; !error && it != end;
       it.increment(error))
    extracted.push_back(it->path());
  if (error) return false;
  // A folder's path sorts before any path below it ("a" before "a/b"), so each folder is made
  // before its files.
  std::sort(extracted.begin(), extracted.end());
  for (const fs::path& path : extracted) {
    const fs::path relative = path.lexically_relative(scratch);
    struct stat st {};
    // lstat, not stat: a link is judged as itself and refused below, never followed.
    if (lstat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (!transaction.MakeFolders(target + relative.string())) return false;
      continue;
    }
    const std::string folder = target + relative.parent_path().string();
    if (!S_ISREG(st.st_mode) || !transaction.MakeFolders(folder)) return false;
    const std::string to = ReplacedFile(folder, relative.filename().string());
    if (!transaction.Place(to, [&](const std::string& incoming) {
          return WriteMoved(path.string(), incoming, to);
        }))
      return false;
  }
  return true;
}

}  // namespace vyn
