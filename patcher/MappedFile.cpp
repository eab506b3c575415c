/*
 * Maps a file read-only with mmap and unmaps it once, on Release or on destruction.
 */
#include "patcher/MappedFile.h"

#include <sys/mman.h>

#include "patcher/PatchError.h"

namespace vyn::patcher {

TMappedFile::TMappedFile(int fd, size_t size) : FSize(size) {
  // mmap refuses a zero length, so an empty file leaves Data() null.
  if (size == 0) return;
  FData = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (FData == MAP_FAILED) {
    FData = nullptr;
    ThrowSystemError("cannot map the file to patch");
  }
}

TMappedFile::~TMappedFile() {
  Release();
}

void TMappedFile::Release() {
  if (FData) munmap(FData, FSize);
  FData = nullptr;
}

}  // namespace vyn::patcher
