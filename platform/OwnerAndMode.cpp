/*
 * Copies owner, group and permission bits from a replaced file onto its replacement, stripping
 * rights that the different ownership would widen.
 */
#include "platform/OwnerAndMode.h"

#include <unistd.h>

#include <cerrno>

namespace vyn {

TOwnerResult KeepOwnerAndMode(int fd, const struct stat& like, unsigned& mode) {
  mode = like.st_mode & 07777;
  struct stat own {};
  if (fstat(fd, &own) != 0) return orNoStatus;
  TOwnerResult result = orKept;
  int ownerError = 0;
  // Only root tries giving the file to another user. The status is then read again, because that
  // call also sets the group.
  if (own.st_uid != like.st_uid && geteuid() == 0) {
    if (fchown(fd, like.st_uid, like.st_gid) != 0) {
      result = orNoOwner;
      ownerError = errno;
    } else if (fstat(fd, &own) != 0) {
      return orNoStatus;
    }
  }
  // Another group gets no more than everybody gets.
  if (own.st_gid != like.st_gid && fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0)
    mode &= ~static_cast<unsigned>(S_ISGID | (S_IRWXG & ~((mode & S_IRWXO) << 3)));
  if (own.st_uid != like.st_uid) mode &= ~static_cast<unsigned>(S_ISUID);
  // errno is restored because the later group change may have overwritten the error from fchown.
  if (result == orNoOwner) errno = ownerError;
  return result;
}

}  // namespace vyn
