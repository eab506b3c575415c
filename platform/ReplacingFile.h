#pragma once
// A file replaced whole or not at all, the one way this project replaces a file: the data goes
// into a temporary file beside the target (made new, never through a link), which on Commit is
// flushed, renamed over the target, and the folder flushed, so that a reader never sees half a
// file and after a crash the target is the whole old file or the whole new one. A failure, or
// an object destroyed without Commit, leaves the target as it was and no temporary file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileBeside.h"
#include "platform/FileDescriptor.h"

namespace vyn {

class TReplacingFile {
public:
  // `mode` is the new file's permissions. With `keepReplaced`, a plain file that is replaced
  // hands on its owner and permissions instead (an executable stays executable; the set-id
  // bits go when the owner cannot be kept). Opened() tells whether the temporary file exists.
  TReplacingFile(std::string target, unsigned mode, bool keepReplaced = true);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  bool Opened() const { return FFile && FFile->Fd() >= 0; }
  int Fd() const { return FFile ? FFile->Fd() : -1; }
  bool Write(std::string_view bytes);
  // `beforeRename` runs once the new file is flushed, just before it replaces the target.
  bool Commit(const std::function<void()>& beforeRename = {});
  // What failed, with the system's text: "cannot write /a/b: No space left on device".
  const std::string& Error() const { return FError; }
  const std::string& Target() const { return FTarget; }

private:
  bool Fail(const std::string& what);

  std::string FTarget;
  std::string FName;
  unsigned FMode;
  bool FKeepReplaced;
  TFileDescriptor FFolder;
  std::optional<TFileBeside> FFile;  // in FFolder, which outlives it
  std::string FError;
};

}  // namespace vyn
