#pragma once
// A folder of one's own for files that must not meet any other of the same name.

#include <string>

namespace vyn {

// A new folder inside `parent`, made under a name no one else can have taken (mode 0700), and
// removed with whatever it still holds when the object goes. Throws std::runtime_error when it
// cannot be made.
class TScratchFolder {
public:
  explicit TScratchFolder(const std::string& parent);
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  // With a trailing '/'.
  const std::string& Path() const { return FPath; }

private:
  std::string FPath;
};

}  // namespace vyn
