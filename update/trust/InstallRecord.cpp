#include "update/trust/InstallRecord.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "platform/FileData.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

namespace vyn {

std::string InstallRecordPath(const std::string& Folder) {
  return IncludeTrailingSlash(Folder) + "signed-release.ini";
}

std::string RecordName(const std::string& Name) {
  std::string result = Name;
  for (char& c : result) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_' || c == '+';
    if (!plain) c = '_';
  }
  return result.empty() ? "_" : result;
}

bool ParseRecordTime(const std::string& Text, long long& Time) {
  if (Text.empty() || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Time);
  return error == std::errc() && end == Text.data() + Text.size();
}

TReleaseFloor ReadInstallRecord(const std::string& Folder, const std::string& Product,
                                const std::string& Channel) {
  const std::string path = InstallRecordPath(Folder);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {0, errno != ENOENT};
  const std::optional<std::string> bytes = ReadRegularFile(path);
  if (!bytes) return {0, true};
  const TIniFile record = TIniFile::FromText(*bytes);
  const std::string text = record.ReadString(RecordName(Product), RecordName(Channel), "");
  TReleaseFloor floor;
  if (!text.empty()) floor.Damaged = !ParseRecordTime(text, floor.Time);
  return floor;
}

bool WriteInstallRecord(const std::string& Folder, const std::string& Product,
                        const std::string& Channel, long long Time) {
  TIniFile record(InstallRecordPath(Folder));
  return record.WriteString(RecordName(Product), RecordName(Channel), std::to_string(Time));
}

}  // namespace vyn
