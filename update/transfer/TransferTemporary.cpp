#include "update/transfer/TransferTemporary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/TempFile.h"

namespace vyn {

namespace {
// Writes of this size at offsets of whole buffers, whatever blocks the network brings. Larger
// writes make the page cache take large folios, which cost more to fill than they save; writes
// that begin or end within one cost a third more.
constexpr size_t KWriteBufferSize = 16 * 1024;

std::string Reason() {
  return std::strerror(errno);
}
}  // namespace

TTemporaryFile::TTemporaryFile(const std::string& folder, bool hashed) {
  if (hashed) FHash.emplace();
  FPath = GetTempFileName(folder, "WUPD");
  if (FPath.empty()) throw std::runtime_error("Cannot create a temporary file in " + folder);
  FFile = TFileDescriptor(open(FPath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (FFile.Get() < 0) {
    const std::string reason = Reason();
    unlink(FPath.c_str());
    throw std::runtime_error("Cannot open " + FPath + ": " + reason);
  }
  FBuffer.reset(new char[KWriteBufferSize]);
}

TTemporaryFile::TTemporaryFile(const std::string& path, int64_t keep, bool hashed)
    : TTemporaryFile(
          TFileDescriptor(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)),
          path, keep, hashed) {}

TTemporaryFile::TTemporaryFile(TFileDescriptor file, const std::string& path, int64_t keep,
                               bool hashed)
    : FPath(path), FFile(std::move(file)) {
  if (FFile.Get() < 0) throw std::runtime_error("Cannot open " + path + ": " + Reason());
  if (hashed) FHash.emplace();
  Start(keep);
  FBuffer.reset(new char[KWriteBufferSize]);
}

TTemporaryFile::TTemporaryFile(TFileDescriptor file, bool hashed) : FFile(std::move(file)) {
  if (hashed) FHash.emplace();
  FBuffer.reset(new char[KWriteBufferSize]);
}

TTemporaryFile TTemporaryFile::Unnamed(const std::string& folder, const std::string& fallback,
                                       bool hashed) {
  // Readable too: where it cannot be linked into place, its bytes are copied there.
  TFileDescriptor file(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (file.Get() < 0) return TTemporaryFile(fallback, hashed);
  return TTemporaryFile(std::move(file), hashed);
}

void TTemporaryFile::Start(int64_t keep) {
  const int fd = FFile.Get();
  struct stat st {};
  // No truncation when there is nothing to cut: on ext4 a file truncated to nothing is written
  // back at its close, which costs every small download a disk write.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < keep ||
      (st.st_size > keep && ftruncate(fd, keep) != 0))
    throw std::runtime_error("Cannot open " + FPath + ": not a plain file of its length");
  // What is kept counts as written: its head tells the file's kind, its bytes go into the hash.
  char block[64 * 1024];
  for (int64_t at = 0; at < keep;) {
    const ssize_t n =
        pread(fd, block, static_cast<size_t>(std::min<int64_t>(sizeof block, keep - at)), at);
    if (n <= 0) throw std::runtime_error("Cannot read " + FPath);
    if (FHead.size() < 4)
      FHead.append(block, std::min<size_t>(static_cast<size_t>(n), 4 - FHead.size()));
    if (FHash) FHash->Update(block, static_cast<size_t>(n));
    at += n;
  }
  FWritten = keep;
}

TTemporaryFile::~TTemporaryFile() {
  if (!FReleased && !FPath.empty()) unlink(FPath.c_str());
}

void TTemporaryFile::Write(const char* data, size_t size) {
  if (size == 0) return;
  if (FHead.size() < 4) FHead.append(data, std::min<size_t>(size, 4 - FHead.size()));
  if (FHash) FHash->Update(data, size);
  // The disk gets whole buffers only, each where the one before ended: the page cache fills
  // those fastest. What waits goes out together with the head of the new bytes, straight from
  // where the caller holds them, and only their rest waits in turn.
  if (FBuffered + size >= KWriteBufferSize) {
    const size_t head = KWriteBufferSize - FBuffered;
    iovec parts[2] = {{FBuffer.get(), FBuffered}, {const_cast<char*>(data), head}};
    WriteOut(parts, 2);
    FBuffered = 0;
    data += head;
    size -= head;
    for (; size >= KWriteBufferSize; data += KWriteBufferSize, size -= KWriteBufferSize) {
      iovec whole{const_cast<char*>(data), KWriteBufferSize};
      WriteOut(&whole, 1);
    }
  }
  std::memcpy(FBuffer.get() + FBuffered, data, size);
  FBuffered += size;
}

void TTemporaryFile::WriteOut(iovec* parts, int count) {
  while (count > 0) {
    const ssize_t n = pwritev(FFile.Get(), parts, count, FWritten);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("Cannot write " + FPath + ": " + Reason());
    FWritten += n;
    // After a short write, what is left of the parts goes next.
    size_t left = static_cast<size_t>(n);
    for (; count > 0 && left >= parts->iov_len; ++parts, --count) left -= parts->iov_len;
    if (count > 0) {
      parts->iov_base = static_cast<char*>(parts->iov_base) + left;
      parts->iov_len -= left;
    }
  }
}

std::string TTemporaryFile::Sha256() {
  if (!FHash) throw std::logic_error("The temporary file " + FPath + " is not hashed");
  std::string digest = FHash->HexDigest();
  FHash.reset();
  return digest;
}

void TTemporaryFile::Finish() {
  iovec rest{FBuffer.get(), FBuffered};
  if (FBuffered > 0) WriteOut(&rest, 1);
  FBuffered = 0;
}

bool TTemporaryFile::SetMode(unsigned mode) {
  return fchmod(FFile.Get(), mode) == 0;
}

bool TTemporaryFile::SyncData() {
  return fdatasync(FFile.Get()) == 0;
}

bool TTemporaryFile::Close() {
  return FFile.Close() == 0;
}

}  // namespace vyn
