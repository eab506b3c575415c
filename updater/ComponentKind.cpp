/*
 * Classifies components by their name's suffix, and refuses names that would reach the updater's
 * own files.
 */
#include "updater/ComponentKind.h"

#include "platform/TextCase.h"

namespace vyn {

TComponentKind ComponentKind(const std::string& name) {
  // "_NEW" is tested before the extension, so "SETUP.EXE_NEW" is a suffixed copy, not a program.
  if (name.size() >= 4 && UpperAscii(name.substr(name.size() - 4)) == "_NEW")
    return TComponentKind::ckSuffixedCopy;
  const std::string extension = UpperExtension(name);
  if (extension == ".INF") return TComponentKind::ckComponentList;
  if (extension == ".PAT") return TComponentKind::ckPatch;
  if (extension == ".CAB") return TComponentKind::ckCabinet;
  if (extension == ".EXE") return TComponentKind::ckProgram;
  // A name with no listed extension, or none at all, counts as an LZ file.
  return TComponentKind::ckLZFile;
}

bool IsUpdaterFileName(const std::string& name) {
  const std::string upper = UpperAscii(name);
  return upper.rfind("DEZAZIZ", 0) == 0 || upper == "PATCHER.EXE" || upper == "PATCHER.EX_";
}

bool IsAcceptableComponentName(const std::string& name) {
  if (name.empty() || name == "." || name.find_first_of("/\\") != std::string::npos ||
      name.find("..") != std::string::npos || IsUpdaterFileName(name))
    return false;
  if (ComponentKind(name) != TComponentKind::ckSuffixedCopy) return true;
  // "PATCHER.EXE_NEW" passes the first test but its base "PATCHER.EXE" is refused; "_NEW" alone
  // leaves an empty base, also refused.
  const std::string base = name.substr(0, name.size() - 4);
  return !base.empty() && !IsUpdaterFileName(base);
}

}  // namespace vyn
