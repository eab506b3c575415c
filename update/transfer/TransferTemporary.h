#pragma once
// The temporary file a transfer writes before it replaces its target. Creating or writing it
// throws std::runtime_error; one that is neither kept nor released is removed on destruction,
// so no failed or interrupted transfer leaves it behind. An unnamed one has no name to remove:
// the system frees it with its last descriptor.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/FileDescriptor.h"
#include "update/trust/Sha256.h"

struct iovec;

namespace vyn {

class TTemporaryFile {
public:
  // A new file "WUP<hex>.tmp" in `folder`, opened for writing. `hashed`: the SHA-256 of what
  // is written is taken on the way.
  explicit TTemporaryFile(const std::string& folder, bool hashed = false);
  // The file `path` itself, made when missing and never reached through a link, holding its
  // first `keep` bytes (hashed on the way, when `hashed`) and nothing after them: a transfer
  // that goes on where an earlier one stopped, or with `keep` 0 starts afresh under that name.
  TTemporaryFile(const std::string& path, int64_t keep, bool hashed);
  // The same for the file already open as `file` (taken over) under the name `path`.
  TTemporaryFile(TFileDescriptor file, const std::string& path, int64_t keep, bool hashed);
  // A file without a name in `folder` (O_TMPFILE), where its target is: nobody else can open
  // it, and it takes the target's name in one step (LinkFileReplacing). Where the file system
  // cannot make one, a new named file in `fallback`, as the first constructor makes.
  static TTemporaryFile Unnamed(const std::string& folder, const std::string& fallback,
                                bool hashed);
  ~TTemporaryFile();
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  // "" for an unnamed file.
  const std::string& Path() const { return FPath; }
  bool IsUnnamed() const { return FPath.empty(); }
  int Fd() const { return FFile.Get(); }
  // The first bytes written (up to 4): enough to tell an executable.
  const std::string& Head() const { return FHead; }
  void Write(const char* data, size_t size);
  // The lower-case hex SHA-256 of everything written; only for a hashed file, and only once.
  std::string Sha256();
  // Writes out what is still buffered. The file stays open for SetMode, SyncData and Close.
  void Finish();
  // Gives the file its final permissions through the open file, never through a name.
  bool SetMode(unsigned mode);
  // Puts the bytes written on the disk, for a file that takes its final name at once.
  bool SyncData();
  // Closes the file; false when the system reports a write it could not do after all.
  bool Close();
  // The caller takes over the file (to move it, or to remove it itself).
  void Release() { FReleased = true; }

private:
  // An unnamed file, open for reading and writing as `file`.
  TTemporaryFile(TFileDescriptor file, bool hashed);
  // Takes over the file: keeps its first `keep` bytes, drops the rest, writes after them.
  void Start(int64_t keep);
  // Writes the parts one after the other where the file ends; they may be changed on the way.
  void WriteOut(iovec* parts, int count);

  std::string FPath;
  std::string FHead;
  std::optional<TSha256> FHash;
  TFileDescriptor FFile;
  // Left uninitialised: clearing it would cost a small download more than writing it.
  std::unique_ptr<char[]> FBuffer;
  size_t FBuffered = 0;
  int64_t FWritten = 0;  // where the buffered bytes go in the file
  bool FReleased = false;
};

}  // namespace vyn
