#include "platform/Folders.h"
#include "platform/Registry.h"
#include "update/control/DateTime.h"
#include "update/VudIvazoz.h"
#include "update/trust/InstallRecord.h"

#include <sys/stat.h>

#include <algorithm>

namespace vyn {
namespace {

THiveRoot StoreRoot(const TLastURLEntry& entry) {
  return entry.RegRoot == lurLOCALMACHINE ? THiveRoot::HKEY_LOCAL_MACHINE
                                          : THiveRoot::HKEY_CURRENT_USER;
}

std::string StoreKey(const TLastURLEntry& entry) {
  std::string key = entry.Key;
  if (!key.empty() && key.back() != '\\') key += '\\';
  return key + entry.Section;
}

// Opens (creating when missing) the key of the date and address store.
bool OpenStore(TRegistry& reg, const TLastURLEntry& entry) {
  reg.RootKey = StoreRoot(entry);
  return reg.OpenKey(StoreKey(entry), true);
}

std::string ReadStoredText(const TRegistry& reg, const std::string& name) {
  return reg.ValueExists(name) ? reg.ReadString(name) : std::string();
}

// The key under which signed releases are recorded, with `reg` set to its hive: the date
// store's key when it is configured (whatever Save says: it guards against replays, not a
// preference), else one of the current user's.
std::string SignedRecordsKey(TRegistry& reg, const TLastURLEntry& entry) {
  if (entry.Key.empty() || entry.Section.empty()) {
    reg.RootKey = THiveRoot::HKEY_CURRENT_USER;
    return "Software\\TVudIvazoz";
  }
  reg.RootKey = StoreRoot(entry);
  return StoreKey(entry);
}

// The newest time that earlier versions recorded for the control file `name`, one record per
// signing key: the floor they kept goes on holding.
long long KeyedRecordsTime(const TLastURLEntry& entry, const std::string& name) {
  TRegistry reg;
  const std::string key = SignedRecordsKey(reg, entry) + "\\SignedControlFiles";
  if (!reg.OpenKeyReadOnly(key)) return 0;
  long long newest = 0;
  for (const std::string& keyId : reg.GetKeyNames()) {
    TRegistry keyed;
    keyed.RootKey = reg.RootKey;
    long long time = 0;
    if (keyed.OpenKeyReadOnly(key + "\\" + keyId) && keyed.ValueExists(name) &&
        ParseRecordTime(keyed.ReadString(name), time))
      newest = std::max(newest, time);
  }
  return newest;
}

}  // namespace

TDateTime TVudIvazoz::UpdateDateGet() {
  TDateTime result = KFallbackDate;
  if (!LastURLEntry.Key.empty() && !LastURLEntry.Section.empty()) {
    try {
      TRegistry reg;
      if (OpenStore(reg, LastURLEntry)) {
        const std::string date = ReadStoredText(reg, "LastDate");
        const std::string time = ReadStoredText(reg, "LastTime");
        TDateTime value = 0;
        if (date.empty() || TryParseDate(date, "dd/mm/yyyy", '/', value)) {
          if (!date.empty()) result = value;
          if (!time.empty() && TryParseTime(time, ':', value)) result += value;
        }
      }
    } catch (const ERegistryException&) {
      // An unreadable store reads as never written.
    }
    FSaveUpdate = true;
  } else if (!FLocalFileDateCheck.empty()) {
    struct stat st {};
    if (::stat(FLocalFileDateCheck.c_str(), &st) == 0) result = FileTimeToDateTime(st.st_mtime);
  }
  return result;
}

void TVudIvazoz::UpdateDatePut(TDateTime dt) {
  if (LastURLEntry.Key.empty() || LastURLEntry.Section.empty() || !LastURLEntry.Save) return;
  try {
    TRegistry reg;
    if (!OpenStore(reg, LastURLEntry)) return;
    reg.WriteString("LastDate", FormatShortDate(dt));
    const TDateParts parts = DecodeDateTime(dt);
    if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0)
      reg.WriteString("LastTime", FormatLongTime(dt));
    else
      reg.DeleteValue("LastTime");  // an older time would put the stored moment after dt
  } catch (const ERegistryException&) {
    // The update is done: a store that cannot be written does not undo it.
  }
}

std::string TVudIvazoz::URLGet() {
  if (LastURLEntry.Key.empty() || LastURLEntry.Section.empty() || !LastURLEntry.Save) return "";
  try {
    TRegistry reg;
    return OpenStore(reg, LastURLEntry) ? ReadStoredText(reg, "LastURL") : std::string();
  } catch (const ERegistryException&) {
    return "";
  }
}

void TVudIvazoz::URLPut(const std::string& url) {
  if (LastURLEntry.Key.empty() || LastURLEntry.Section.empty() || !LastURLEntry.Save) return;
  try {
    TRegistry reg;
    if (OpenStore(reg, LastURLEntry)) reg.WriteString("LastURL", url);
  } catch (const ERegistryException&) {
    // The next run then reads the control file from URL again.
  }
}

TReleaseFloor TVudIvazoz::UserReleaseFloorGet(const std::string& product,
                                              const std::string& channel, const std::string& name) {
  TReleaseFloor floor;
  try {
    floor.Time = KeyedRecordsTime(LastURLEntry, name);
    TRegistry reg;
    const std::string key =
        SignedRecordsKey(reg, LastURLEntry) + "\\SignedReleases\\" + RecordName(product);
    if (!reg.OpenKeyReadOnly(key)) return floor;
    floor.Bound = reg.ValueExists(BoundRecordName(channel));
    if (!reg.ValueExists(RecordName(channel))) return floor;
    long long time = 0;
    if (!ParseRecordTime(reg.ReadString(RecordName(channel)), time)) {
      floor.Damaged = true;
      return floor;
    }
    floor.Time = std::max(floor.Time, time);
  } catch (const ERegistryException&) {
    floor.Damaged = true;
  }
  return floor;
}

bool TVudIvazoz::UserReleaseFloorPut(const TReleaseRecord& record) {
  try {
    TRegistry reg;
    const std::string key =
        SignedRecordsKey(reg, LastURLEntry) + "\\SignedReleases\\" + RecordName(record.Product);
    if (!reg.OpenKey(key, true)) return false;
    reg.WriteString(RecordName(record.Channel), std::to_string(record.Time));
    if (record.Bound) reg.WriteString(BoundRecordName(record.Channel), record.Product);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

}  // namespace vyn
