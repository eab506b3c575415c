/*
 * Implements TRegistry on top of an in-memory copy of the parsed hive file. Every read goes
 * through Current, which rereads the file whenever its stamp differs from the cached one, and
 * every write goes through Change, which hands a mutation to registry::UpdateHiveFile and adopts
 * the hive and stamp it returns as the new cache. The open key is only a resolved path plus the
 * open and read-only flags. Write failures of the store arrive as EHiveWriteError and become false
 * for key operations and ERegistryException for value writes.
 */
#include "platform/Registry.h"

#include <string_view>

#include "platform/RegistryHive.h"
#include "platform/RegistryStore.h"
#include "platform/TextEncoding.h"

namespace vyn {

using registry::EHiveWriteError;

namespace {

// The three messages are the French texts the programs show, each naming the value concerned.
[[noreturn]] void RaiseWrongType(const std::string& name) {
  throw ERegistryException("Type de données incorrect pour '" + name + "'");
}

[[noreturn]] void RaiseGetFailed(const std::string& name) {
  throw ERegistryException("Echec à l'obtention des données pour '" + name + "'");
}

[[noreturn]] void RaiseSetFailed(const std::string& name) {
  throw ERegistryException("Echec à la définition des données pour '" + name + "'");
}

// A name the export format can hold on one line.
bool IsStorableName(std::string_view name) {
  // Rejects every byte below 0x20 and DEL, then requires the rest to be valid UTF-8.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return IsValidUtf8(name);
}

// Size of the data as the platform keeps it: text types hold UTF-16 there, UTF-8 here, and the
// integer read tells "does not fit" from "wrong type" by that size.
size_t StoredSize(const TRegValue& value) {
  // Example: "abc" is held here as 4 bytes with its zero and reported as 8; other types report
  // their bytes as stored.
  if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ && value.Type != REG_MULTI_SZ)
    return value.Data.size();
  const std::string_view text(reinterpret_cast<const char*>(value.Data.data()), value.Data.size());
  return Utf8ToUtf16Le(text).size();
}

std::vector<uint8_t> TextData(const std::string& name, const std::string& text) {
  // Text that is not UTF-8 raises the set-failed message; the terminating zero the stored form
  // requires is appended.
  if (!IsValidUtf8(text)) RaiseSetFailed(name);
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  return data;
}

}  // namespace

TRegistry::TRegistry(THiveRoot root) : RootKey(root) {}

TRegistry::~TRegistry() = default;

const THive& TRegistry::Current() const {
  // An empty stamp never matches, so a file that gives none is reread on every call. The returned
  // reference lives only until the cache is next replaced by Current or Change.
  const std::string stamp = registry::HiveFileStamp(RootKey);
  if (!FCache || stamp.empty() || stamp != FCacheStamp) {
    registry::THiveSnapshot snapshot = registry::ReadHiveFile(RootKey);
    FCache = std::move(snapshot.Hive);
    FCacheStamp = std::move(snapshot.Stamp);
  }
  return *FCache;
}

void TRegistry::Change(const std::function<bool(THive&)>& change) {
  // An exception from the update leaves the cache as it was; on success the cache is the hive as
  // just written.
  registry::THiveSnapshot snapshot = registry::UpdateHiveFile(RootKey, change);
  FCache = std::move(snapshot.Hive);
  FCacheStamp = std::move(snapshot.Stamp);
}

bool TRegistry::ResolvePath(const std::string& key, std::string& path) const {
  std::string_view rest(key);
  const bool absolute = !rest.empty() && rest.front() == '\\';
  if (absolute) rest.remove_prefix(1);
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  if (!IsStorableName(rest)) return false;
  if (!rest.empty() &&
      (rest.front() == '\\' || rest.back() == '\\' || rest.find("\\\\") != std::string_view::npos))
    return false;
  // An open root key has the path "", so relative paths resolve from the root just as with no key
  // open.
  const std::string base = (absolute || !FKeyOpen) ? std::string() : FCurrentPath;
  if (base.empty())
    path = rest;
  else if (rest.empty())
    path = base;
  else
    path = base + '\\' + std::string(rest);
  return true;
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string path;
  if (!ResolvePath(key, path)) return false;
  if (!Current().KeyExists(path)) {
    // The leading backslash makes CreateKey take the already resolved path as absolute instead of
    // resolving it against the open key a second time.
    if (!canCreate || !CreateKey('\\' + path)) return false;
  }
  FCurrentPath = path;
  FKeyOpen = true;
  // OpenKey always makes the key writable, even when it was open read-only before.
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  std::string path;
  if (!ResolvePath(key, path) || !Current().KeyExists(path)) return false;
  FCurrentPath = path;
  FKeyOpen = true;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FKeyOpen = false;
  FReadOnly = false;
}

bool TRegistry::KeyExists(const std::string& key) const {
  std::string path;
  return ResolvePath(key, path) && Current().KeyExists(path);
}

bool TRegistry::CreateKey(const std::string& key) {
  std::string path;
  if (!ResolvePath(key, path)) return false;
  // Checked in the cache first to skip the locked write, and again inside the change because
  // another process may have created it meanwhile; returning false there tells the store nothing
  // changed.
  if (Current().KeyExists(path)) return true;
  try {
    Change([&](THive& hive) {
      if (hive.KeyExists(path)) return false;
      hive.AddKey(path);
      return true;
    });
  } catch (const EHiveWriteError&) {
    return false;
  }
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::string path;
  // The empty path is the root itself, which is never deleted.
  if (!ResolvePath(key, path) || path.empty()) return false;
  bool deleted = false;
  try {
    Change([&](THive& hive) {
      // deleted is captured by reference so the outcome inside the change reaches the caller.
      deleted = hive.DeleteKeyTree(path);
      return deleted;
    });
  } catch (const EHiveWriteError&) {
    return false;
  }
  return deleted;
}

const TRegValue* TRegistry::FindValue(const std::string& name) const {
  return FKeyOpen ? Current().FindValue(FCurrentPath, name) : nullptr;
}

bool TRegistry::ValueExists(const std::string& name) const {
  return FindValue(name) != nullptr;
}

bool TRegistry::DeleteValue(const std::string& name) {
  // A read-only key gives false here rather than raising as value writes do.
  if (!FKeyOpen || FReadOnly) return false;
  bool deleted = false;
  try {
    Change([&](THive& hive) {
      deleted = hive.DeleteValue(FCurrentPath, name);
      return deleted;
    });
  } catch (const EHiveWriteError&) {
    return false;
  }
  return deleted;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  return FKeyOpen ? Current().SubkeyNames(FCurrentPath) : std::vector<std::string>();
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  const TRegKey* key = FKeyOpen ? Current().FindKey(FCurrentPath) : nullptr;
  // Names come in the order the hive keeps the values.
  if (key)
    for (const TRegValue& value : key->Values) names.push_back(value.Name);
  return names;
}

uint32_t TRegistry::GetDataType(const std::string& name) const {
  const TRegValue* value = FindValue(name);
  return value ? value->Type : REG_NONE;
}

int TRegistry::GetDataSize(const std::string& name) const {
  const TRegValue* value = FindValue(name);
  return value ? static_cast<int>(StoredSize(*value)) : -1;
}

std::string TRegistry::ReadString(const std::string& name) const {
  const TRegValue* value = FindValue(name);
  if (!value) return {};
  // An absent value reads as "", but a present value of another type raises.
  if (value->Type != REG_SZ && value->Type != REG_EXPAND_SZ) RaiseWrongType(name);
  const std::string text(value->Data.begin(), value->Data.end());
  // Data without any zero is returned whole, since find then gives npos.
  return text.substr(0, text.find('\0'));
}

int32_t TRegistry::ReadInteger(const std::string& name) const {
  const TRegValue* value = FindValue(name);
  // The size test comes before the type test, so a long string raises the get-failed message
  // rather than wrong-type. Bytes are little-endian and shorter data is zero-extended: 01 02 gives
  // 513.
  if (!value || StoredSize(*value) > 4) RaiseGetFailed(name);
  if (value->Type != REG_DWORD) RaiseWrongType(name);
  uint32_t number = 0;
  for (size_t i = 0; i < value->Data.size(); ++i)
    number |= static_cast<uint32_t>(value->Data[i]) << (8 * i);
  return static_cast<int32_t>(number);
}

std::vector<uint8_t> TRegistry::ReadBinaryData(const std::string& name) const {
  const TRegValue* value = FindValue(name);
  if (!value) RaiseGetFailed(name);
  // REG_BINARY, REG_NONE, REG_MULTI_SZ and any unknown type come back as stored, string lists in
  // their UTF-8 form.
  if (value->Type == REG_SZ || value->Type == REG_EXPAND_SZ || value->Type == REG_DWORD)
    RaiseWrongType(name);
  return value->Data;
}

void TRegistry::WriteValue(const std::string& name, uint32_t type, std::vector<uint8_t> data) {
  // A name with a control character is refused here because the export format could not hold it on
  // one line.
  if (!FKeyOpen || FReadOnly || !IsStorableName(name)) RaiseSetFailed(name);
  try {
    Change([&](THive& hive) {
      const TRegValue* old = hive.FindValue(FCurrentPath, name);
      // Identical type and data leave the hive untouched, and the change reports that by returning
      // false.
      if (old && old->Type == type && old->Data == data) return false;
      hive.SetValue(FCurrentPath, TRegValue{name, type, data});
      return true;
    });
  } catch (const EHiveWriteError&) {
    RaiseSetFailed(name);
  }
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  WriteValue(name, REG_SZ, TextData(name, value));
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  WriteValue(name, REG_EXPAND_SZ, TextData(name, value));
}

void TRegistry::WriteInteger(const std::string& name, int32_t value) {
  // Stored little-endian in four bytes: -1 becomes ff ff ff ff, 513 becomes 01 02 00 00.
  const auto bits = static_cast<uint32_t>(value);
  WriteValue(name, REG_DWORD,
             {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
              static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
}

void TRegistry::WriteBinaryData(const std::string& name, const std::vector<uint8_t>& value) {
  WriteValue(name, REG_BINARY, value);
}

}  // namespace vyn
