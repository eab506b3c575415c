#include "platform/FileMove.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileDescriptor.h"
#include "platform/ReplacingFile.h"

namespace vyn {

namespace {

// Copies `from` (never through a link) over `to`, whole or not at all.
bool CopyReplacing(const std::string& from, const std::string& to, unsigned mode) {
  const TFileDescriptor in(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (in.Get() < 0) return false;
  TReplacingFile out(to, mode, false);
  char block[65536];
  for (;;) {
    const ssize_t n = read(in.Get(), block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return out.Commit();
    if (!out.Write(std::string_view(block, static_cast<size_t>(n)))) return false;
  }
}

}  // namespace

bool MoveFileReplacing(const std::string& from, const std::string& to, unsigned mode) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV || !CopyReplacing(from, to, mode)) return false;
  std::remove(from.c_str());
  return true;
}

}  // namespace vyn
