/*
 * Moves a fetched file into place after first giving it the mode its target should have.
 */
#include "update/files/MoveDownload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"
#include "platform/Folders.h"
#include "update/transfer/TransferTarget.h"

namespace vyn {

namespace {
// The first bytes of the file, enough to tell an executable.
std::string HeadOf(int fd) {
  char head[4];
  // pread leaves the descriptor's offset where it was; a file shorter than four bytes gives fewer,
  // a failed read gives none.
  const ssize_t n = pread(fd, head, sizeof head, 0);
  return n > 0 ? std::string(head, static_cast<size_t>(n)) : std::string();
}
}  // namespace

bool MoveDownload(const std::string& from, const std::string& to, unsigned mask) {
  // O_NOFOLLOW refuses a symbolic link at from, and fstat and fchmod then act on the very file
  // opened.
  const TFileDescriptor file(open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  const int in = file.Get();
  struct stat st {};
  if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const unsigned mode = TargetFileMode(LookAtTarget(to), HeadOf(in), mask);
  // The earlier permission bits, put back when the move fails so that from stays as it was.
  const unsigned before = st.st_mode & 07777;
  const bool moved = fchmod(in, mode) == 0 && MoveFileReplacing(from, to, mode);
  if (!moved) fchmod(in, before);
  // Recorded only after a successful move.
  if (moved) NoteFileAdded(to);
  return moved;
}

}  // namespace vyn
