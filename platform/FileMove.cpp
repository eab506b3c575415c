#include "platform/FileMove.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileDescriptor.h"
#include "platform/ReplacingFile.h"

namespace vyn {

namespace {

// Copies the file open as `in`, from its first byte, over `to`, whole or not at all.
bool CopyReplacing(int in, const std::string& to, unsigned mode) {
  TReplacingFile out(to, mode, false);
  char block[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(in, block, sizeof block, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return out.Commit();
    if (!out.Write(std::string_view(block, static_cast<size_t>(n)))) return false;
    at += n;
  }
}

}  // namespace

bool MoveFileReplacing(const std::string& from, const std::string& to, unsigned mode) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  const TFileDescriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.Get() < 0 || !CopyReplacing(in.Get(), to, mode)) return false;
  std::remove(from.c_str());
  return true;
}

bool LinkFileReplacing(int fd, const std::string& to, unsigned mode) {
  // The way to name an O_TMPFILE file without privileges: through its /proc entry.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  return CopyReplacing(fd, to, mode);
}

}  // namespace vyn
