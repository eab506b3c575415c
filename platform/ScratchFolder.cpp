/*
 * Makes a uniquely named folder with mkdtemp and removes it, with its contents, on destruction,
 * ignoring errors.
 */
#include "platform/ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vyn {

TScratchFolder::TScratchFolder(const std::string& parent) {
  std::string pattern = parent;
  if (pattern.empty()) pattern = ".";
  if (pattern.back() != '/') pattern += '/';
  pattern += "vynXXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so the name needs a writable, NUL-ended buffer; an empty
  // parent gives "./vynXXXXXX".
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("Cannot make a folder in " + parent);
  FPath = std::string(name.data()) + "/";
}

TScratchFolder::~TScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}

}  // namespace vyn
