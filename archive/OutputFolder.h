#pragma once
// A folder held open by descriptor, with the index of its names read when it was opened. Names
// below it are looked up one step at a time and never through a link, so a link planted inside
// it cannot send a write elsewhere, even one planted after its names were read.

#include <optional>
#include <string>
#include <utility>

#include "platform/FileDescriptor.h"
#include "platform/FolderNames.h"

namespace vyn::archive {

class TOutputFolder {
public:
  // Opens `path` ("" is the current folder), first creating it with its parents when `create`,
  // and reads its names: only those that may match one of `wanted` when given, for it and for
  // the folders entered below it (`wanted` must outlive them).
  static std::optional<TOutputFolder> Open(const std::string& path, bool create,
                                           const TWantedNames* wanted = nullptr);

  TOutputFolder(TOutputFolder&& other) = default;
  TOutputFolder& operator=(TOutputFolder&& other) = default;

  // The sub-folder that stands for `name` (see Resolve), made when missing; nothing when that
  // entry is a link or anything else but a folder.
  std::optional<TOutputFolder> Enter(const std::string& name);

  // The entry that stands for `name` where Windows would find it: an exact match, else the
  // first entry in byte order that matches without regard to case (ASCII letters), else
  // `name`. Only the names read at opening and those added since count.
  std::string Resolve(const std::string& name) const { return FIndex.Resolve(name); }
  // True when the entry `name` (exactly) was read or added.
  bool Has(const std::string& name) const { return FIndex.Has(name); }
  // Records that the entry `name` now exists.
  void Add(const std::string& name) { FIndex.Add(name); }

  int Handle() const { return FHandle.Get(); }

private:
  TOutputFolder(TFileDescriptor handle, TFolderNames index, const TWantedNames* wanted)
      : FHandle(std::move(handle)), FIndex(std::move(index)), FWanted(wanted) {}
  // Nothing when `handle` is not open or its names cannot be read.
  static std::optional<TOutputFolder> Listed(TFileDescriptor handle, const TWantedNames* wanted);

  TFileDescriptor FHandle;
  TFolderNames FIndex;
  const TWantedNames* FWanted = nullptr;
};

}  // namespace vyn::archive
