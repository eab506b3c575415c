#pragma once
// What an updater killed half-way leaves behind, made by hand: a file replaced with its old one
// kept under its backup name, a file created, and the journal that names both.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "TestEnvironment.h"
#include "updater/ApplyJournal.h"

namespace vyn::test {

// In `app`: `replaced` holds "half new" with its old text kept as its backup, `created` is new;
// the journal of the install `app` names both, unfinished, or ending with `end` ("finished\n",
// say).
inline void LeaveInterruptedApply(const std::string& app, const std::string& replaced,
                                  const std::string& created, const std::string& end = "") {
  const std::string path = app + "/" + replaced;
  const std::string backup = path + ".dezaziz-old";
  std::rename(path.c_str(), backup.c_str());
  struct stat old {};
  stat(backup.c_str(), &old);
  WriteFileText(path, "half new");
  WriteFileText(app + "/" + created, "created by the apply");
  std::filesystem::create_directories(JournalFolder());
  chmod(JournalFolder().c_str(), 0700);
  WriteFileText(JournalFile(app), "dezaziz journal 1\nreplaced " + std::to_string(old.st_ino) +
                                      " " + path + "\ncreated " + app + "/" + created + "\n" + end);
}

}  // namespace vyn::test
