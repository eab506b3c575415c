/*
 * Fills the engine's file list from the files count and the sections file1 to fileN, one
 * TFileDescription for each, and returns how many were read. The list is cleared first, so each
 * call replaces what an earlier one loaded.
 */
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "update/VudIvazoz.h"

namespace vyn {

namespace {
// No real update has more files; a larger count only costs memory and requests.
constexpr int KMaxFileCount = 10000;
}  // namespace

int TVudIvazoz::GetFileDetails() {
  FFileList.Clear();
  const TIniFile& ini = ControlFile();
  const int count = ini.ReadInteger("files", "count", 0);
  // A count out of range leaves the list empty and returns 0, the same as a control file listing
  // no files.
  if (count < 0 || count > KMaxFileCount) {
    LogStatus(msgFileCountOutOfRange,
              std::to_string(count) + " (0 to " + std::to_string(KMaxFileCount) + ")", 11, 0);
    return 0;
  }
  if (count > 0) LogStatus(msgFoundFileUpdate, "", 3, 0);
  for (int k = 1; k <= count; ++k) {
    const std::string section = "file" + std::to_string(k);
    const auto text = [&](const char* key) { return ini.ReadString(section, key, ""); };
    const auto flag = [&](const char* key, int byDefault) {
      // Only an exact 1 sets a flag; 0, 2 or any other number reads as off.
      return ini.ReadInteger(section, key, byDefault) == 1;
    };
    TFileDescription& file = FFileList.Add();
    file.Compressed = flag("compressed", 0);
    file.NewCheckSum = ini.ReadInteger(section, "newchecksum", -1);
    file.NewSize = ini.ReadInteger(section, "newsize", 0);
    file.URL = ExpandPlaceholders(text("url"));
    std::string target = ToLocalSeparators(ExpandPlaceholders(text("targetdir")));
    // The trailing slash lets later code join folder and name directly: tmp becomes tmp/.
    if (!target.empty() && target.back() != '/') target += '/';
    file.TargetDir = target;
    file.LocalVersion = ToLocalSeparators(ExpandPlaceholders(text("localversion")));
    file.NewVersion = text("newversion");
    file.Description = text("descr");
    file.NewCustomVer = text("customversion");
    file.FileSize = ini.ReadInteger(section, "filesize", 0);
    file.NewDate = text("date");
    file.NewTime = text("time");
    file.Mandatory = flag("mandatory", 0);
    // Preselect is the one flag that is on when its key is absent.
    file.Preselect = flag("preselect", 1);
    file.Hidden = flag("hidden", 0);
    file.Sha256 = text("sha256");
  }
  return count;
}

}  // namespace vyn
