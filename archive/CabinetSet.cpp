#include "archive/CabinetSet.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <set>

#include "archive/OutputFolder.h"

namespace vyn::archive {

namespace {

// A part is named by a file name of the folder, never a path.
bool IsPlainName(const char* name) {
  const std::string text = name ? name : "";
  return !text.empty() && text != "." && text != ".." &&
         text.find_first_of("/\\") == std::string::npos;
}

bool IsPlainFile(const TOutputFolder& folder, const std::string& name) {
  struct stat st {};
  return fstatat(folder.Handle(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(st.st_mode);
}

}  // namespace

bool JoinNextParts(mscab_decompressor& decompressor, mscabd_cabinet& first, const std::string& path,
                   std::deque<std::string>& paths) {
  if (!(first.flags & MSCAB_HDR_NEXTCAB)) return true;
  const std::size_t slash = path.rfind('/');
  const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::optional<TOutputFolder> folder = TOutputFolder::Open(prefix, false);
  if (!folder) return false;
  // A set whose parts name each other in a ring would never end.
  std::set<std::string> joined{folder->Resolve(path.substr(prefix.size()))};
  mscabd_cabinet* last = &first;
  while (last->flags & MSCAB_HDR_NEXTCAB) {
    if (!IsPlainName(last->nextname)) return false;
    const std::string name = folder->Resolve(last->nextname);
    if (!joined.insert(name).second || !IsPlainFile(*folder, name)) return false;
    paths.push_back(prefix + name);
    mscabd_cabinet* part = decompressor.open(&decompressor, paths.back().c_str());
    if (!part) return false;
    if (part->set_id != first.set_id ||
        decompressor.append(&decompressor, last, part) != MSPACK_ERR_OK) {
      decompressor.close(&decompressor, part);
      return false;
    }
    last = part;
  }
  return true;
}

bool IsContinuedFromEarlierPart(TMspackSystem& system, mscab_decompressor& decompressor,
                                const mscabd_cabinet& first, mscabd_file& file) {
  // Only the first folder of a part can continue one from the part before.
  if (!(first.flags & MSCAB_HDR_PREVCAB) || file.folder != first.folders) return false;
  // With no output to write to, the library goes as far as opening it only when it could
  // extract the file; it refuses one whose set lacks the part before at once.
  system.SetOutput(-1, 0);
  return decompressor.extract(&decompressor, &file, kOutputName) == MSPACK_ERR_DECRUNCH;
}

}  // namespace vyn::archive
