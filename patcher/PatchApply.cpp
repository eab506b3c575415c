#include "patcher/PatchApply.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "patcher/FrameLimits.h"
#include "patcher/MappedFile.h"
#include "patcher/PatchError.h"
#include "patcher/TargetFile.h"
#include "platform/FileBeside.h"
#include "platform/FileDescriptor.h"
#include "platform/OwnerAndMode.h"
#include "platform/SyncFolder.h"

namespace vyn::patcher {

void ThrowSystemError(const std::string& what) {
  throw TPatchError(what + ": " + std::strerror(errno));
}

namespace {
// The decoder's output blocks gathered into one write. Each write starts on its way to the disk
// at once: small enough that little is left for the flush at the end, which the caller waits for.
constexpr size_t KOutputBlocks = 2;

struct TDCtxFree {
  void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

TFileDescriptor OpenPatch(const std::string& path, uint64_t& size) {
  TFileDescriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) ThrowSystemError("cannot open the patch " + path);
  struct stat status {};
  if (fstat(fd.Get(), &status) != 0) ThrowSystemError("cannot read the patch " + path);
  if (!S_ISREG(status.st_mode)) throw TPatchError("the patch " + path + " is not a plain file");
  size = static_cast<uint64_t>(status.st_size);
  return fd;
}

// Fills `buffer` as far as the file goes; the count read.
size_t ReadSome(int fd, std::vector<char>& buffer) {
  size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t n = read(fd, buffer.data() + filled, buffer.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowSystemError("cannot read the patch");
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  return filled;
}

void Check(size_t result) {
  if (!ZSTD_isError(result)) return;
  if (ZSTD_getErrorCode(result) == ZSTD_error_checksum_wrong)
    throw TPatchError(
        "the result's checksum does not match: the file is not the one the patch "
        "was made for, or the patch is damaged");
  throw TPatchError(std::string("the patch cannot be applied to this file: ") +
                    ZSTD_getErrorName(result));
}

// The new file, written beside the target under a fresh name.
class TNewFile {
public:
  explicit TNewFile(const TTargetFile& target) : FFile(target.Folder(), target.Name()) {
    if (FFile.Created()) return;
    if (errno == EEXIST)
      throw TPatchError(
          "cannot create a temporary file beside the target: every name tried is taken");
    ThrowSystemError("cannot create a temporary file beside the target");
  }

  void Write(const char* data, size_t size) {
    if (!FFile.Write({data, size})) ThrowSystemError("cannot write the new file");
  }

  // Gives it the owner and mode of `target`, writes it to disk and renames it over the target;
  // the folder is left to flush.
  void Replace(const TTargetFile& target) {
    unsigned mode = 0;
    switch (KeepOwnerAndMode(FFile.Fd(), target.Status(), mode)) {
      case orNoStatus:
        ThrowSystemError("cannot read the status of the new file");
      case orNoOwner:
        ThrowSystemError("cannot give the new file the target's owner");
      case orKept:
        break;
    }
    if (!FFile.SetMode(mode)) ThrowSystemError("cannot set the new file's permissions");
    if (!FFile.Flush()) ThrowSystemError("cannot write the new file to disk");
    if (!FFile.Rename(target.Name()))
      ThrowSystemError("cannot put the new file in place of the target");
  }

private:
  TFileBeside FFile;
};
}  // namespace

TPatchSizes ApplyPatch(const std::string& patchPath, const std::string& targetPath,
                       uint64_t maxResult) {
  TPatchSizes sizes;
  TFileDescriptor patch = OpenPatch(patchPath, sizes.Patch);
  TTargetFile target(targetPath);
  sizes.Reference = static_cast<uint64_t>(target.Status().st_size);
  TMappedFile reference(target.Fd(), static_cast<size_t>(sizes.Reference));

  std::vector<char> input(ZSTD_DStreamInSize());
  ZSTD_inBuffer in{input.data(), ReadSome(patch.Get(), input), 0};
  if (maxResult == 0) maxResult = DefaultResultLimit(sizes.Reference);
  const int windowLog = CheckFrameHeader(input.data(), in.size, maxResult);

  std::unique_ptr<ZSTD_DCtx, TDCtxFree> context(ZSTD_createDCtx());
  if (!context) throw TPatchError("out of memory");
  Check(ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, windowLog));
  if (reference.Size() > 0)
    Check(ZSTD_DCtx_refPrefix(context.get(), reference.Data(), reference.Size()));

  TNewFile result(target);
  // The decoder writes straight into a buffer of several of its output blocks, which goes to
  // the file whenever it is full: no copy, and few large writes.
  std::vector<char> output(KOutputBlocks * ZSTD_DStreamOutSize());
  ZSTD_outBuffer out{output.data(), output.size(), 0};
  bool frameDone = false;
  auto step = [&] {
    if (out.pos == out.size) {
      result.Write(output.data(), out.pos);
      out.pos = 0;
    }
    const size_t before = out.pos;
    const size_t remaining = ZSTD_decompressStream(context.get(), &out, &in);
    Check(remaining);
    const size_t made = out.pos - before;
    // A small frame can stand for any amount of output: the disk is not the limit.
    if (made > maxResult - sizes.Result)
      throw TPatchError("the patch makes more than the " + std::to_string(maxResult) +
                        " bytes allowed");
    sizes.Result += made;
    frameDone = remaining == 0;
    return made;
  };
  for (;;) {
    if (in.pos == in.size) {
      in = {input.data(), ReadSome(patch.Get(), input), 0};
      if (in.size == 0) break;
    }
    // One frame, one reference: anything after it would be decoded without the reference.
    if (frameDone) throw TPatchError("the patch has data after its end");
    step();
  }
  // Output the decoder still holds once the input is all read.
  while (!frameDone && step() > 0) {
  }
  result.Write(output.data(), out.pos);
  if (!frameDone) throw TPatchError("the patch is truncated");

  target.CheckUnchanged();
  result.Replace(target);
  // The replaced file is freed with its last reference, which on some disks costs as much as
  // the flush of the folder: both at once.
  std::thread flush([&target] { SyncFolder(target.Folder()); });
  reference.Release();
  target.CloseFile();
  flush.join();
  return sizes;
}

}  // namespace vyn::patcher
