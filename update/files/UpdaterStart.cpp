/*
 * Starts the updater from staging and, failing that, unpacks the embedded updater and patch tool
 * into each private program folder in turn and starts it from there.
 */
#include "update/files/UpdaterStart.h"

#include <stdexcept>

#include "platform/PrivateTempDir.h"
#include "platform/Resources.h"
#include "update/files/ResourceFile.h"

namespace vyn {

namespace {

TProcessResult StartFrom(const std::string& folder, const std::vector<std::string>& arguments,
                         int lock) {
  // argv[0] is the full path of the program to run.
  std::vector<std::string> argv{folder + "dezaziz.exe"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return StartDetached(argv, lock);
}

}  // namespace

TProcessResult StartUpdater(const std::string& staging, const std::vector<std::string>& arguments,
                            int lock) {
  // Kept so that its error is the one reported when no folder works.
  const TProcessResult first = StartFrom(staging, arguments, lock);
  if (first.Started) return first;
  const std::optional<std::string_view> updater = FindResource("UPD");
  const std::optional<std::string_view> tool = FindResource("UTIL");
  for (const std::string& dir : PrivateProgramDirs()) {
    const std::string folder = dir + "/";
    try {
      // A missing resource writes nothing, and the start is still tried with whatever that folder
      // already holds.
      if (updater) UnpackResource(*updater, folder, "dezaziz.exe", "the updater");
      if (tool) UnpackResource(*tool, folder, "patcher.exe", "the patch tool");
    } catch (const std::runtime_error&) {
      continue;  // a full or read-only folder: the next one may do
    }
    const TProcessResult started = StartFrom(folder, arguments, lock);
    if (started.Started) return started;
  }
  return first;
}

}  // namespace vyn
