#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "archive/CabinetExtract.h"
#include "platform/Folders.h"
#include "updater/ComponentProcessor.h"
#include "updater/ExtractedTree.h"

namespace vyn {

namespace fs = std::filesystem;

// A cabinet is extracted into a scratch folder of the staging folder first: a damaged one then
// touches nothing, and each of its files is put in place like any other.
bool TComponentProcessor::ExtractCab(const std::string& name, const std::string& staged,
                                     const std::string& staging, const std::string& target) {
  FLog.Write("Upd cab extract " + name + " " + target);
  if (!FileExists(staged)) return true;
  const std::string scratch = staging + "dezaziz-cabinet";
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  TCabinetOutcome outcome;
  bool ok = mkdir(scratch.c_str(), 0700) == 0;
  if (!ok || ExtractCabinet(staged, scratch + "/", outcome) != 0) {
    FLog.WriteAlways("Upd cabextract failed : " + name + " : " +
                     (ok ? outcome.Why : "its scratch folder cannot be made"));
    ok = false;
  } else {
    ok = PlaceExtractedTree(FTransaction, scratch, target);
  }
  fs::remove_all(scratch, ignored);
  // Every part of a set is used up with it.
  if (ok)
    for (const std::string& part : outcome.Parts) FTransaction.RemoveOnCommit(part);
  return ok;
}

}  // namespace vyn
