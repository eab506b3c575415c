#pragma once
// A new file under a fresh hidden name in a folder held open, beside the file it is to become:
// made exclusively, so that nothing already at that name, a link least of all, is ever opened,
// and removed again unless it is placed or handed over. With it a file is replaced safely:
// write, keep the replaced file's owner and mode (KeepOwnerAndMode), flush (now, or later with many
// others at once), then rename it over its name in one step.

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/FileDescriptor.h"
#include "platform/FileRename.h"

namespace vyn {

class TFileBeside {
public:
  // Makes the file in the folder open as `folder`, which must stay open as long as this
  // object, with the permissions `mode`, under a hidden name made of `stem` (the name it is to
  // take, shortened to fit) and six random letters or digits: ".stem.a1B2c3". A name for
  // which `taken` says true is not used (the caller's own files about to take it). Check
  // Created(); errno tells why it was not.
  TFileBeside(int folder, const std::string& stem, unsigned mode = 0600,
              const std::function<bool(const std::string&)>& taken = {});
  ~TFileBeside();
  TFileBeside(const TFileBeside&) = delete;
  TFileBeside& operator=(const TFileBeside&) = delete;

  bool Created() const { return !FName.empty(); }
  // The open file, until Flush or Close.
  int Fd() const { return FFile.Get(); }
  const std::string& Name() const { return FName; }

  // Writes all of `bytes` and has the disk start on them, so that the flush before the rename
  // waits for little more than the last of them. False (errno set) on failure.
  bool Write(std::string_view bytes);
  bool SetMode(unsigned mode);
  // Writes the file to disk and closes it.
  bool Flush();
  // Closes it unflushed: the caller flushes it before it replaces anything (TFlushBatch).
  bool Close();
  // Renames the file to `name` in its folder and flushes the folder; from then on the file is
  // no longer this object's. False (errno set) when the rename fails.
  bool Place(const std::string& name, TPlacing placing = plReplace);
  // Place without the flush of the folder, for a caller that has more to do meanwhile: it
  // flushes the folder itself (SyncFolder).
  bool Rename(const std::string& name, TPlacing placing = plReplace);
  // Its name, for the caller to place or remove from now on.
  std::string HandOver();

private:
  int FFolder;
  std::string FName;
  TFileDescriptor FFile;
  off_t FWritten = 0;
};

}  // namespace vyn
