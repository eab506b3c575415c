/*
 * Decides whether the control file announces a newer version than the one installed. It tries the
 * release date first, then the unconditional flag, then a checksum, size or version number of one
 * local file, and last a custom handler. DoVersionCheck reads the update section and returns one
 * wr result. CheckFile compares the local file under the VersionCheck mode. When it compares
 * version numbers, it rewrites its two string arguments to formatted versions, which
 * DoVersionCheck keeps as the version info.
 */
#include <sys/stat.h>

#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "update/control/DateTime.h"
#include "update/control/LineBreaks.h"
#include "update/VudIvazoz.h"

namespace vyn {

int TVudIvazoz::DoVersionCheck() {
  const TIniFile& ini = ControlFile();
  int result = wrNoNewVersion;
  FUpdateDescription = ConvertBackslashN(ini.ReadString("update", "descr", ""));

  const std::string date = ini.ReadString("update", "date", "");
  if (!date.empty()) {
    LogStatus(msgDateUpdateFound, "", 3, 0);
    FNewVersionDate = ParseDateTime(date, ini.ReadString("update", "time", ""));
    FLocalFileDateCheck =
        ToLocalSeparators(ExpandPlaceholders(ini.ReadString("update", "localversion", "")));
    FCurVersionDate = UpdateDateGet();
    // The installed date must be strictly older: equal dates count as no new version.
    if (FCurVersionDate >= FNewVersionDate) {
      LogStatus(msgNoNewVersion, "", 4, 0);
      result = wrNoNewVersion;
    } else {
      LogStatus(msgNewVersionFound, FormatShortDate(FNewVersionDate), 5, 0);
      result = wrNewByDate;
    }
  }

  // Unconditional applies only when the date found nothing. Because it changes the result from
  // wrNoNewVersion, it also skips the file comparison below.
  if (!ini.ReadString("update", "unconditional", "").empty() && result == wrNoNewVersion)
    result = wrUnconditional;

  if (result == wrNoNewVersion) {
    std::string newVersion = ini.ReadString("update", "newversion", "");
    const int newSize = ini.ReadInteger("update", "newsize", 0);
    std::string localVersion =
        ToLocalSeparators(ExpandPlaceholders(ini.ReadString("update", "localversion", "")));
    const int newChecksum = ini.ReadInteger("update", "newchecksum", -1);
    // A comparison needs at least one criterion and a local file name. A checksum is chosen over a
    // size, and a size over a version number, the same order CheckFile follows.
    if ((!newVersion.empty() || newSize > 0 || newChecksum != -1) && !localVersion.empty()) {
      if (newChecksum != -1) {
        result = wrNewByChecksum;
        LogStatus(msgChecksumUpdateFound, "", 3, 0);
      } else if (newSize > 0) {
        result = wrNewBySize;
        LogStatus(msgSizeUpdateFound, "", 3, 0);
      } else {
        result = wrNewByVersion;
        LogStatus(msgVersionUpdateFound, "", 3, 0);
      }
      if (CheckFile(newVersion, localVersion, newSize, newChecksum)) {
        LogStatus(msgNewVersionFound, newVersion, 5, 0);
      } else {
        LogStatus(msgNoNewVersion, "", 4, 0);
        result = wrNoNewVersion;
      }
    }
    // Stored even when no comparison ran; after a version comparison both hold the numbers
    // CheckFile formatted.
    FNewVersionInfo = newVersion;
    FCurVersionInfo = localVersion;
  }

  if (OnCustomValidate) {
    const std::string msg = ini.ReadString("custom", "validatemsg", "");
    const std::string param = ini.ReadString("custom", "validateparam", "");
    // The handler sees whether anything was found and may change it; any allowed result, even one
    // from the date check, becomes wrCustomValidated.
    bool allow = result != wrNoNewVersion;
    OnCustomValidate(*this, msg, param, allow);
    result = allow ? wrCustomValidated : wrNoNewVersion;
  }
  return result;
}

bool TVudIvazoz::CheckFile(std::string& NewVersion, std::string& LocalFile, int Size,
                           int Checksum) {
  // With nothing announced there is nothing to compare, so this counts as newer.
  if (NewVersion.empty() && Size == 0 && Checksum == -1) return true;
  if (LocalFile.empty() && VersionCheck == vcUpdateOnly) return true;
  struct stat st {};
  const bool exists = ::stat(LocalFile.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // A name that is missing or not a regular file: vcAlways updates it, vcUpdateOnly does not, and
  // any other mode goes on to the comparisons.
  if (!exists && VersionCheck == vcAlways) return true;
  if (!exists && VersionCheck == vcUpdateOnly) return false;

  if (Checksum != -1) {
    int32_t local = UseCRC32 ? FileCRC32(LocalFile) : FileByteSum(LocalFile);
    if (local == 0) local = Checksum;  // a zero checksum of an existing file counts as a match
    const bool result = local != Checksum && (local != 0 || VersionCheck == vcAlways);
    LogStatus(msgVersionCheck,
              "Checksum compare of " + LocalFile + ":" + std::to_string(local) + ":" +
                  std::to_string(Checksum),
              3, 0);
    return result;
  }
  if (Size > 0) {
    const int32_t local = FileSize32(LocalFile);
    // Any difference counts as newer, e.g. 2048 announced against 1024 on disk; a local size of 0
    // or less counts only under vcAlways.
    return local != Size && (local > 0 || VersionCheck == vcAlways);
  }

  const TVudVersion installed = GetFileVersion(LocalFile);
  const TVudVersion fresh = ParseVersion(NewVersion);
  LogStatus(msgVersionCheck,
            "Version compare of " + LocalFile + ":" + FormatVersion(installed) + " with " +
                NewVersion + ":" + FormatVersion(fresh),
            3, 0);
  if (fresh.VersionMS == 0xFFFFFFFFu || fresh.VersionLS == 0xFFFFFFFFu) return false;
  if ((installed.VersionMS == 0xFFFFFFFFu || installed.VersionLS == 0xFFFFFFFFu) &&
      VersionCheck == vcUpdateOnly)
    return false;
  LocalFile = FormatVersion(installed);
  NewVersion = FormatVersion(fresh);
  const auto newMS = static_cast<int32_t>(fresh.VersionMS);
  const auto oldMS = static_cast<int32_t>(installed.VersionMS);
  // The high halves decide first, as signed 32-bit numbers, and the low halves only on a tie: MS
  // 0x00010002 beats 0x00010001 whatever the low halves are.
  return newMS > oldMS || (newMS == oldMS && static_cast<int32_t>(fresh.VersionLS) >
                                                 static_cast<int32_t>(installed.VersionLS));
}

}  // namespace vyn
