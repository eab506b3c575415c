#pragma once
// One file that an archive routine writes. A file may be written in place when it takes a new
// name: there is nothing there to lose, and a link planted at the name makes the creation fail
// rather than be followed. Any other file is written under a temporary name beside its place
// and put there whole by a TOutputBatch: a damaged archive never replaces a good file, and a
// link at the name is replaced itself, never followed. Whatever is left unfinished is removed.

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "archive/OutputFolder.h"
#include "platform/FileBeside.h"
#include "platform/FileDescriptor.h"

namespace vyn::archive {

// Where a file that takes a new name is written.
enum TNewFilePlace { nfInPlace, nfBeside };

class TOutputFile {
public:
  // Creates the file for the entry `name` of `folder`, as Resolve found it: in place when the
  // folder has no such entry and `newFile` allows, with the usual mode of a new file (0666
  // less `umask`, the file-creation mask); else under a temporary name that no entry of the
  // folder has, mode 0600 until finished. Check IsOpen(): a folder at the name fails.
  TOutputFile(TOutputFolder& folder, std::string name, TNewFilePlace newFile, unsigned umask);
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;
  ~TOutputFile();

  bool IsOpen() const { return Handle() >= 0; }
  int Handle() const { return FBeside ? FBeside->Fd() : FInPlace.Get(); }
  // True when something is at the file's name already.
  bool Replaces() const { return FReplaces; }
  // True when the file is written under a temporary name, to be put in place by a batch.
  bool Beside() const { return FBeside.has_value(); }

  // Gives the file its mode and, when given, its last-write time, and closes it. The mode is the
  // permission bits of the plain file it replaces, whose owner and group it keeps as far as it
  // may (KeepOwnerAndMode; never a link's target's, never set-id bits), else 0666 less the mask,
  // plus the executable bits less the mask when `head`, its first bytes, shows an ELF file or a
  // script. A file written in place is then done, its name added to its folder; one written beside
  // waits, unflushed, for a TOutputBatch.
  bool Finish(std::optional<std::time_t> lastWrite, std::string_view head);

  TOutputFolder& Folder() const { return *FFolder; }
  const std::string& Name() const { return FName; }
  // The temporary name of a finished file written beside: from now on the caller puts it in
  // place or removes it.
  std::string HandOver();

private:
  TOutputFolder* FFolder;
  std::string FName;
  std::optional<struct stat> FReplaced;  // the plain file at the name
  unsigned FUmask;
  unsigned FMode = 0600;
  TFileDescriptor FInPlace;
  std::optional<TFileBeside> FBeside;  // in FFolder, which outlives it
  bool FReplaces = false;
  bool FCreated = false;  // in place
  bool FDone = false;
};

}  // namespace vyn::archive
