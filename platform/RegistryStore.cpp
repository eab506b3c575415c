#include "platform/RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/FileData.h"
#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/ReplacingFile.h"

namespace vyn {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Stamp(const struct stat& st) {
  return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' +
         std::to_string(st.st_size) + ':' + std::to_string(st.st_mtim.tv_sec) + '.' +
         std::to_string(st.st_mtim.tv_nsec);
}

std::string SystemError(const std::string& what, const std::string& path) {
  return what + " '" + path + "' : " + std::strerror(errno);
}

// Reads and parses the file. A file that may not be read counts as missing unless `mustRead`:
// a change must never replace a file whose contents it could not see.
registry::THiveSnapshot LoadHive(THiveRoot root, const std::string& path, bool mustRead) {
  const auto fail = [&] {
    const std::string message = SystemError("Lecture impossible du fichier de registre", path);
    if (mustRead) throw registry::EHiveWriteError(message);
    throw ERegistryException(message);
  };
  registry::THiveSnapshot snapshot;
  TFileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR || (errno == EACCES && !mustRead)) {
      snapshot.Hive = std::make_shared<const THive>();
      return snapshot;
    }
    fail();
  }
  struct stat st;
  std::string bytes;
  if (fstat(fd.Get(), &st) != 0 || !ReadAll(fd.Get(), bytes)) fail();
  snapshot.Hive = std::make_shared<const THive>(ParseHive(bytes, path, root));
  snapshot.Stamp = Stamp(st);
  return snapshot;
}

// Temporary files of writers that died before their rename. Only the lock holder writes one,
// so under the lock every one that is there is stale.
void RemoveStaleTemporaries(const std::filesystem::path& hive) {
  // Hidden names now; earlier versions wrote them without the leading dot.
  const std::string prefix = hive.filename().string() + '.';
  const auto stale = [&](const std::string& name, size_t skip) {
    return name.size() == skip + prefix.size() + 6 &&
           name.compare(skip, prefix.size(), prefix) == 0;
  };
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(hive.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (stale(name, 0) || (name[0] == '.' && stale(name, 1)))
      std::filesystem::remove(entry.path(), ec);
  }
}

// Test hook: lets a test stop the writer between the flushed temporary file and the rename.
void PauseBeforeRenameForTests() {
  if (EnvOrEmpty("VYN_REGISTRY_TEST_PAUSE_BEFORE_RENAME") == "1") raise(SIGSTOP);
}

}  // namespace

std::string HiveFilePath(THiveRoot root) {
  const char* fileName =
      root == THiveRoot::HKEY_LOCAL_MACHINE ? "HKEY_LOCAL_MACHINE.reg" : "HKEY_CURRENT_USER.reg";
  const std::string overridden = EnvOrEmpty("VYN_REGISTRY_DIR");
  if (!overridden.empty()) return overridden + '/' + fileName;
  if (root == THiveRoot::HKEY_LOCAL_MACHINE) return std::string("/etc/vynWebBrowser/") + fileName;
  return ConfigDir() + "/vynWebBrowser/" + fileName;
}

namespace registry {

std::string HiveFileStamp(THiveRoot root) {
  struct stat st;
  return stat(HiveFilePath(root).c_str(), &st) == 0 ? Stamp(st) : std::string();
}

THiveSnapshot ReadHiveFile(THiveRoot root) {
  return LoadHive(root, HiveFilePath(root), false);
}

THiveSnapshot UpdateHiveFile(THiveRoot root, const std::function<bool(THive&)>& change) {
  const std::string path = HiveFilePath(root);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec)
    throw EHiveWriteError("Création impossible du dossier '" + folder.string() +
                          "' : " + ec.message());

  const std::string lockPath = path + ".lock";
  TFileDescriptor lock(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.Get() < 0) throw EHiveWriteError(SystemError("Verrouillage impossible", lockPath));
  while (flock(lock.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) throw EHiveWriteError(SystemError("Verrouillage impossible", lockPath));
  }

  RemoveStaleTemporaries(path);
  THiveSnapshot current = LoadHive(root, path, true);
  THive changed = *current.Hive;
  if (!change(changed)) return current;
  const std::string text = FormatRegistryExport(changed.Keys(), root);

  // Machine settings are readable by every user, as on the platform they stand in for.
  const mode_t mode = root == THiveRoot::HKEY_LOCAL_MACHINE ? 0644 : 0600;
  TReplacingFile file(path, mode, false);
  if (!file.Opened())
    throw EHiveWriteError(SystemError("Écriture impossible dans le dossier", folder.string()));
  if (!file.Write(text))
    throw EHiveWriteError(SystemError("Écriture impossible du fichier de registre", path));
  if (!file.Commit(PauseBeforeRenameForTests))
    throw EHiveWriteError(SystemError("Remplacement impossible du fichier de registre", path));
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    throw EHiveWriteError(SystemError("Lecture impossible du fichier de registre", path));
  return THiveSnapshot{std::make_shared<const THive>(std::move(changed)), Stamp(st)};
}

}  // namespace registry
}  // namespace vyn
