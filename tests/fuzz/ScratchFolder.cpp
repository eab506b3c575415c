/*
 * Gives each fuzz process one private temporary root, made before main by a static object. The
 * root holds a scratch folder for inputs and a fake home. Environment variables are redirected
 * into that home so the code under test reads and writes there. The helpers write, list and empty
 * the scratch folder, and Fail reports an error and aborts.
 */
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vyn::fuzz {

namespace fs = std::filesystem;

namespace {

struct TProcessFolder {
  std::string Root;
  std::string Scratch;

  TProcessFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the XXXXXX inside the buffer
    // itself, hence pattern.data().
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vyn-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot make a scratch folder in " + pattern);
    Root = pattern;
    Scratch = Root + "/scratch";
    const std::string home = Root + "/home";
    for (const std::string& folder :
         {Scratch, home + "/.config", home + "/.local/share", home + "/registry"})
      fs::create_directories(folder);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("VYN_REGISTRY_DIR", (home + "/registry").c_str(), 1);
    // Set last, after the pattern used the old value, so later temporary files also land inside
    // the root.
    setenv("TMPDIR", Root.c_str(), 1);
  }
  ~TProcessFolder() {
    std::error_code ignored;
    // The error_code overload keeps cleanup from throwing out of a destructor at exit.
    fs::remove_all(Root, ignored);
  }
};

TProcessFolder& ProcessFolder() {
  // A function-local static is built on the first call and destroyed at exit, which removes the
  // whole tree.
  static TProcessFolder folder;
  return folder;
}

// Made before main, so that no target reaches the user's files before its first input asks
// for the folder.
const TProcessFolder& KIsolation = ProcessFolder();

}  // namespace

const std::string& ScratchFolder() {
  return ProcessFolder().Scratch;
}

std::string WriteScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out.flush()) Fail("cannot write " + path);
  return path;
}

std::vector<std::string> ScratchEntries() {
  std::vector<std::string> entries;
  const fs::path scratch = ScratchFolder();
  // Paths are relative to scratch and include folders as well as files; their order is whatever
  // the iterator yields.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch))
    entries.push_back(entry.path().lexically_relative(scratch).string());
  return entries;
}

void EmptyScratchFolder() {
  const fs::path scratch = ScratchFolder();
  // Only top-level entries are listed; remove_all takes each subtree and keeps the scratch folder
  // itself.
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch))
    fs::remove_all(entry.path());
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "fuzz target: %s\n", message.c_str());
  // Aborting makes the fuzzer record the current input as a crash.
  std::abort();
}

}  // namespace vyn::fuzz
