#include "updater/ComponentProcessor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

#include "archive/LZExpand.h"
#include "platform/Folders.h"
#include "updater/ComponentKind.h"
#include "updater/ReplaceFile.h"
#include "updater/RunAndWait.h"

namespace vyn {

namespace fs = std::filesystem;

namespace {

// The staged file of a component, found without regard to case; staging + name when missing.
std::string StagedFile(const std::string& staging, const std::string& name) {
  const std::string found = FindFileNoCase(staging, name);
  return found.empty() ? staging + name : found;
}

bool IsLinkOrSpecial(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A program that has just ended may still hold its file for a moment (its children, the
// system's own clean-up): its staging copy is removed after this pause.
void PauseAfterProgram() {
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

}  // namespace

bool TComponentProcessor::ProcessComponent(const std::string& name, const std::string& staging,
                                           const std::string& target) {
  const std::string staged = StagedFile(staging, name);
  if (!IsAcceptableComponentName(name) || IsLinkOrSpecial(staged)) {
    FLog.Write("Upd refused component : " + name);
    return false;
  }
  switch (ComponentKind(name)) {
    case TComponentKind::ckSuffixedCopy:
      return CopySuffixed(name, staged, staging, target);
    case TComponentKind::ckComponentList:
      return ProcessList(name, staged, staging);
    case TComponentKind::ckPatch:
      return ApplyPatch(name, staged, target);
    case TComponentKind::ckCabinet:
      return ExtractCab(name, staged, staging, target);
    case TComponentKind::ckProgram:
      return RunProgram(name, staged, target);
    case TComponentKind::ckLZFile:
      return ExpandLZ(name, staged, staging, target);
  }
  return false;
}

bool TComponentProcessor::CopySuffixed(const std::string& name, const std::string& staged,
                                       const std::string& staging, const std::string& target) {
  if (!FileExists(staged)) return true;
  const std::string base = name.substr(0, name.size() - 4);
  const std::string from = staging + base + "_NEW";
  FLog.Write("Upd copying file : " + from + " to " + target + base);
  const std::string to = ReplacedFile(target, base);
  if (FTransaction.Place(
          to, [&](const std::string& incoming) { return WriteShared(staged, incoming, to); })) {
    FTransaction.RemoveOnCommit(staged);
    return true;
  }
  FLog.Write("Upd copy error " + from + " to " + target + base);
  return false;
}

// What the program does is beyond the journal, and its exit code carries no meaning: setup
// programs report success in more ways than 0. It finds every file before it in place.
bool TComponentProcessor::RunProgram(const std::string& name, const std::string& staged,
                                     const std::string& target) {
  FLog.Write("Upd execute " + name + " " + target);
  if (!FTransaction.PutPendingInPlace()) return false;
  RunAndWait({staged});
  PauseAfterProgram();
  FTransaction.RemoveOnCommit(staged);
  return true;
}

// Expanded into a scratch folder, then moved over the file it replaces (that may be a running
// program's, which is what the updater is for): the name the header gives can then never land on
// a file of the staging folder, the journal say.
bool TComponentProcessor::ExpandLZ(const std::string& name, const std::string& staged,
                                   const std::string& staging, const std::string& target) {
  FLog.Write("Upd lzexpand " + name + " " + target);
  const std::string scratch = staging + "dezaziz-expand";
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  if (mkdir(scratch.c_str(), 0700) != 0) return false;
  const TLZExpansion expansion = ExpandLZFileInto(staged, scratch + "/");
  bool ok = expansion.Result == TLZResult::lzNotCompressed;  // nothing to expand
  if (expansion.Result == TLZResult::lzFailed) FLog.Write("Upd lzexpand failed : " + name);
  if (expansion.Result == TLZResult::lzExpanded) {
    const std::string expandedName = fs::path(expansion.Path).filename().string();
    FLog.Write("Upd lzexpand dest. filename " + expandedName);
    const std::string to = ReplacedFile(target, expandedName);
    if (IsUpdaterFileName(expandedName))
      FLog.Write("Upd refused component : " + expandedName);
    else
      ok = FTransaction.Place(to, [&](const std::string& incoming) {
        return WriteMoved(expansion.Path, incoming, to);
      });
  }
  fs::remove_all(scratch, ignored);
  if (ok && expansion.Result == TLZResult::lzExpanded) FTransaction.RemoveOnCommit(staged);
  return ok;
}

}  // namespace vyn
