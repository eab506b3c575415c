/*
 * Reads and writes the per-folder INI record of accepted signed releases. Section and value names
 * always pass through RecordName, so a name is mapped to the same form on write and read.
 * ReadRecord serves both readers and reports an unreadable file as damaged, not absent. The writer
 * stores the time first and the bound marker only after that write succeeded.
 */
#include "update/trust/InstallRecord.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>

#include "platform/FileData.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

namespace vyn {

namespace {

// Ends the value name of a bound channel: RecordName never leaves a ':' in a name.
constexpr std::string_view KBoundSuffix = ":product";

// The install's record; none when there is none or it cannot be read (`damaged` then). A link
// in its place is not followed.
std::optional<TIniFile> ReadRecord(const std::string& Folder, bool& damaged) {
  const std::string path = InstallRecordPath(Folder);
  struct stat st {};
  damaged = false;
  // A missing file means no floor, not damage; any other lstat failure marks the record damaged.
  if (::lstat(path.c_str(), &st) != 0) {
    damaged = errno != ENOENT;
    return std::nullopt;
  }
  const std::optional<std::string> bytes = ReadRegularFile(path);
  damaged = !bytes;
  if (!bytes) return std::nullopt;
  return TIniFile::FromText(*bytes);
}

bool EndsWith(const std::string& text, std::string_view end) {
  // Strictly longer: a key that is only ":product" names no channel and is skipped.
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string InstallRecordPath(const std::string& Folder) {
  return IncludeTrailingSlash(Folder) + "signed-release.ini";
}

std::string RecordName(const std::string& Name) {
  std::string result = Name;
  for (char& c : result) {
    // Works per byte: "My Channel/1" becomes "My_Channel_1".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_' || c == '+';
    if (!plain) c = '_';
  }
  // An empty name becomes "_", so every product has a section and every channel a value name.
  return result.empty() ? "_" : result;
}

std::string BoundRecordName(const std::string& Channel) {
  return RecordName(Channel) + std::string(KBoundSuffix);
}

bool ParseRecordTime(const std::string& Text, long long& Time) {
  // Digits only: from_chars alone would accept "-5", and a value too large for long long fails
  // through its error.
  if (Text.empty() || Text.find_first_not_of("0123456789") != std::string::npos) return false;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Time);
  return error == std::errc() && end == Text.data() + Text.size();
}

TReleaseFloor ReadInstallRecord(const std::string& Folder, const std::string& Product,
                                const std::string& Channel) {
  TReleaseFloor floor;
  const std::optional<TIniFile> record = ReadRecord(Folder, floor.Damaged);
  if (!record) return floor;
  const std::string text = record->ReadString(RecordName(Product), RecordName(Channel), "");
  // A missing value leaves Time 0; one that is there but not digits marks damage, and Bound is
  // still read.
  if (!text.empty()) floor.Damaged = !ParseRecordTime(text, floor.Time);
  floor.Bound = record->ValueExists(RecordName(Product), BoundRecordName(Channel));
  return floor;
}

bool WriteInstallRecord(const std::string& Folder, const TReleaseRecord& Record) {
  TIniFile record(InstallRecordPath(Folder));
  const std::string section = RecordName(Record.Product);
  return record.WriteString(section, RecordName(Record.Channel), std::to_string(Record.Time)) &&
         (!Record.Bound ||
          record.WriteString(section, BoundRecordName(Record.Channel), Record.Product));
}

std::vector<std::string> ReadInstallProducts(const std::string& Folder) {
  bool damaged = false;
  const std::optional<TIniFile> record = ReadRecord(Folder, damaged);
  std::vector<std::string> products;
  if (!record) return products;
  for (const std::string& section : record->ReadSections())
    for (const std::string& key : record->ReadSection(section)) {
      // Only bound markers are read; their values are products as written, unsanitised, each kept
      // once across sections.
      if (!EndsWith(key, KBoundSuffix)) continue;
      const std::string product = record->ReadString(section, key, "");
      if (!product.empty() &&
          std::find(products.begin(), products.end(), product) == products.end())
        products.push_back(product);
    }
  return products;
}

}  // namespace vyn
