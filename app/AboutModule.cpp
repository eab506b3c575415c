#include "app/AboutModule.h"

#include "platform/FileVersion.h"
#include "platform/Folders.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vyn {

// Programs that link the about box themselves (the window tests) show it without the module.
void ShowAbout(const QString& UpdateURL) __attribute__((weak));

namespace {

constexpr const char* ModuleName = "vynWebBrowser-about.so";
constexpr const char* EntryName = "VynShowAboutBox";

using TShowAboutBox = void (*)(const QString&);

[[noreturn]] void Refuse(const std::string& text) {
  throw EAboutModule(text);
}

// Only root and the running user may change what the program runs.
bool OnlyTrustedMayWrite(const struct stat& status) {
  return (status.st_uid == 0 || status.st_uid == geteuid()) &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool SameBuild(const TFixedFileInfo& a, const TFixedFileInfo& b) {
  return a.FileVersionMS == b.FileVersionMS && a.FileVersionLS == b.FileVersionLS &&
         a.ProductVersionMS == b.ProductVersionMS && a.ProductVersionLS == b.ProductVersionLS &&
         a.FileDateMS == b.FileDateMS && a.FileDateLS == b.FileDateLS;
}

std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

TShowAboutBox LoadedEntry() {
  // Loaded once and kept: its windows, threads and Qt types outlive any one about box.
  static TShowAboutBox entry = nullptr;
  if (entry) return entry;
  const std::string path = AboutModulePath();
  // The running image, even when an update has already replaced the file on disk.
  const TFileDescriptor module = OpenAboutModule(path, "/proc/self/exe");
  // The descriptor, not the name: the file checked is the file loaded.
  void* handle = dlopen(DescriptorPath(module.Get()).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    Refuse("Le module de la boîte « A propos de... » " + path + " n'a pas pu être chargé : " +
           (error ? error : "erreur inconnue") + ".");
  }
  entry = reinterpret_cast<TShowAboutBox>(dlsym(handle, EntryName));
  if (!entry)
    Refuse("Le module " + path + " n'est pas celui de la boîte « A propos de... » : il n'a pas "
           "de point d'entrée.");
  return entry;
}

}  // namespace

std::string AboutModulePath() {
  const std::string beside = ExeDir() + "/" + ModuleName;
  struct stat status;
  if (lstat(beside.c_str(), &status) == 0) return beside;
  return ExeDir() + "/" VYN_ABOUT_MODULE_FROM_BIN "/" + ModuleName;
}

TFileDescriptor OpenAboutModule(const std::string& path, const std::string& program) {
  TFileDescriptor module(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (module.Get() < 0) {
    if (errno == ENOENT)
      Refuse("Le module de la boîte « A propos de... » est introuvable : " + path +
             ". Réinstallez le programme.");
    if (errno == ELOOP)
      Refuse("Le module " + path + " est refusé : c'est un lien symbolique.");
    Refuse("Le module " + path + " ne peut pas être ouvert : " + std::strerror(errno) + ".");
  }
  struct stat status;
  if (fstat(module.Get(), &status) != 0 || !S_ISREG(status.st_mode))
    Refuse("Le module " + path + " est refusé : ce n'est pas un fichier ordinaire.");
  struct stat folder;
  if (!OnlyTrustedMayWrite(status) || stat(FolderOf(path).c_str(), &folder) != 0 ||
      !OnlyTrustedMayWrite(folder))
    Refuse("Le module " + path + " est refusé : un autre utilisateur peut le modifier.");
  const std::optional<TFixedFileInfo> own = ReadFixedFileInfo(program);
  const std::optional<TFixedFileInfo> its = ReadFixedFileInfo(DescriptorPath(module.Get()));
  if (!own || !its || !SameBuild(*own, *its))
    Refuse("Le module " + path + " est refusé : il ne vient pas de la même version du "
           "programme. Réinstallez le programme.");
  return module;
}

void OpenAboutBox(const QString& UpdateURL) {
  if (ShowAbout) {
    ShowAbout(UpdateURL);
    return;
  }
  LoadedEntry()(UpdateURL);
}

}  // namespace vyn
