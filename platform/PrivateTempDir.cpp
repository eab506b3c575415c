/*
 * Finds or makes per-user folders under the system temporary folder and under the runtime and
 * cache folders, accepting each one only after IsPrivateFolder checks it.
 */
#include "platform/PrivateTempDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/Folders.h"

namespace vyn {

bool IsPrivateFolder(const std::string& folder) {
  struct stat st {};
  // lstat does not follow a link, so a link named like the folder fails S_ISDIR. The folder must
  // also give its owner full access and give group and others none.
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0 && (st.st_mode & S_IRWXU) == S_IRWXU;
}

std::string UsualPrivateTempDir() {
  return SystemTempDir() + "/vynupdate-" + std::to_string(geteuid());
}

std::string PrivateTempDir() {
  const std::string base = UsualPrivateTempDir();
  // Looked at first: it is there on every call but the first.
  if (IsPrivateFolder(base)) return base;
  // EEXIST still goes on to the check, which rejects a folder of that name that someone else put
  // there.
  if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return "";
  if (IsPrivateFolder(base)) return base;

  // The usual name is taken: a folder only this process knows, made once per system folder.
  static std::mutex mutex;
  static std::string made;
  std::lock_guard lock(mutex);
  // The remembered folder is reused only while it still lies under the current base, which follows
  // $TMPDIR, and is still private.
  if (!made.empty() && made.compare(0, base.size(), base) == 0 && IsPrivateFolder(made))
    return made;
  std::string pattern = base + "-XXXXXX";
  // mkdtemp makes the folder with mode 0700 under a random name.
  if (mkdtemp(pattern.data()) == nullptr) return "";
  made = pattern;
  return made;
}

std::vector<std::string> PrivateProgramDirs() {
  std::vector<std::string> bases;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') bases.push_back(runtime);
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  if (cache && cache[0] == '/')
    bases.push_back(cache);
  else if (home && home[0] == '/')
    bases.push_back(std::string(home) + "/.cache");
  std::vector<std::string> folders;
  for (const std::string& base : bases) {
    const std::string folder = base + "/vynupdate";
    // Only absolute base paths get this far. A folder that already exists passes mkdir but must
    // still prove private.
    if (!ForceDirectories(base) || (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ||
        !IsPrivateFolder(folder))
      continue;
    folders.push_back(folder);
  }
  return folders;
}

}  // namespace vyn
