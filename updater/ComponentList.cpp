/*
 * Applies a component list: its entries are read from the staged file, and each entry goes through
 * ProcessComponent, which comes back here when the entry is itself a list. FOpenLists holds the
 * chain of lists under way, and FListEntries counts the entries met across all of them.
 */
#include <algorithm>

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "updater/ComponentListEntries.h"
#include "updater/ComponentProcessor.h"
#include "updater/TargetPath.h"

namespace vyn {

namespace {
// Far beyond any real release, and small enough that lists naming each other cannot keep the
// updater busy for ever or exhaust its stack.
constexpr size_t KMaxListDepth = 16;
constexpr size_t KMaxListEntries = 10000;
}  // namespace

bool TComponentProcessor::ProcessList(const std::string& name, const std::string& staged,
                                      const std::string& staging) {
  FLog.Write("Upd inf file: " + staging + name);
  // A list already in the chain, compared by staged path, names itself or an ancestor, so it is
  // refused.
  if (std::find(FOpenLists.begin(), FOpenLists.end(), staged) != FOpenLists.end()) {
    FLog.Write("Upd refused component : " + name);
    return false;
  }
  if (FOpenLists.size() >= KMaxListDepth) {
    FLog.WriteAlways("Upd component lists nested deeper than " + std::to_string(KMaxListDepth) +
                     " : " + name);
    return false;
  }
  const std::vector<TComponentListEntry> entries = ReadComponentList(TIniFile(staged));
  FOpenLists.push_back(staged);
  for (const TComponentListEntry& entry : entries) {
    // The count never resets between lists: the 10001st entry of all lists together fails the
    // apply.
    if (++FListEntries > KMaxListEntries) {
      FLog.WriteAlways("Upd component lists name more than " + std::to_string(KMaxListEntries) +
                       " entries");
      FOpenLists.pop_back();
      return false;
    }
    FLog.Write("upd inf " + std::to_string(entry.Number) + " : " + entry.File + " " + entry.Target);
    if (!ProcessComponent(ToLocalSeparators(entry.File), staging, ExpandTargetPath(entry.Target))) {
      FOpenLists.pop_back();
      return false;
    }
  }
  // Each exit pops what it pushed, and only a wholly applied list is removed at commit.
  FOpenLists.pop_back();
  FTransaction.RemoveOnCommit(staged);
  return true;
}

}  // namespace vyn
