#include "update/transfer/TransferTemporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/TempFile.h"

namespace vyn {

namespace {
constexpr size_t KWriteBufferSize = 256 * 1024;
}

TTemporaryFile::TTemporaryFile(const std::string& folder, bool hashed) {
  if (hashed) FHash.emplace();
  FPath = GetTempFileName(folder, "WUPD");
  if (FPath.empty()) throw std::runtime_error("Cannot create a temporary file in " + folder);
  FFile = std::fopen(FPath.c_str(), "wb");
  if (!FFile) {
    const std::string reason = std::strerror(errno);
    std::remove(FPath.c_str());
    throw std::runtime_error("Cannot open " + FPath + ": " + reason);
  }
  // The engine writes blocks of 4096 bytes; the disk gets them in large writes.
  FBuffer.reset(new char[KWriteBufferSize]);
  std::setvbuf(FFile, FBuffer.get(), _IOFBF, KWriteBufferSize);
}

TTemporaryFile::TTemporaryFile(const std::string& path, int64_t keep, bool hashed) : FPath(path) {
  if (hashed) FHash.emplace();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  struct stat st {};
  // No truncation when there is nothing to cut: on ext4 a file truncated to nothing is written
  // back at its close, which costs every small download a disk write.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < keep ||
      (st.st_size > keep && ftruncate(fd, keep) != 0)) {
    const std::string reason = fd < 0 ? std::strerror(errno) : "not a plain file of its length";
    if (fd >= 0) close(fd);
    throw std::runtime_error("Cannot open " + path + ": " + reason);
  }
  // What is kept counts as written: its head tells the file's kind, its bytes go into the hash.
  char block[KWriteBufferSize / 4];
  for (int64_t at = 0; at < keep;) {
    const ssize_t n =
        pread(fd, block, static_cast<size_t>(std::min<int64_t>(sizeof block, keep - at)), at);
    if (n <= 0) {
      close(fd);
      throw std::runtime_error("Cannot read " + path);
    }
    if (FHead.size() < 4)
      FHead.append(block, std::min<size_t>(static_cast<size_t>(n), 4 - FHead.size()));
    if (FHash) FHash->Update(block, static_cast<size_t>(n));
    at += n;
  }
  FFile = lseek(fd, keep, SEEK_SET) == keep ? fdopen(fd, "wb") : nullptr;
  if (!FFile) {
    close(fd);
    throw std::runtime_error("Cannot open " + path);
  }
  FBuffer.reset(new char[KWriteBufferSize]);
  std::setvbuf(FFile, FBuffer.get(), _IOFBF, KWriteBufferSize);
}

TTemporaryFile::~TTemporaryFile() {
  if (FFile) std::fclose(FFile);
  if (!FReleased) std::remove(FPath.c_str());
}

void TTemporaryFile::Write(const char* data, size_t size) {
  if (FHead.size() < 4) FHead.append(data, std::min<size_t>(size, 4 - FHead.size()));
  if (size > 0 && std::fwrite(data, 1, size, FFile) != size)
    throw std::runtime_error("Cannot write " + FPath + ": " + std::strerror(errno));
  if (FHash) FHash->Update(data, size);
}

std::string TTemporaryFile::Sha256() {
  if (!FHash) throw std::logic_error("The temporary file " + FPath + " is not hashed");
  std::string digest = FHash->HexDigest();
  FHash.reset();
  return digest;
}

void TTemporaryFile::Close() {
  if (!FFile) return;
  FILE* file = FFile;
  FFile = nullptr;
  if (std::fclose(file) != 0)
    throw std::runtime_error("Cannot write " + FPath + ": " + std::strerror(errno));
}

}  // namespace vyn
