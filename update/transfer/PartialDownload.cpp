#include "update/transfer/PartialDownload.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/FileData.h"
#include "update/net/InternetRequest.h"
#include "update/trust/Sha256.h"

namespace vyn {

namespace {

// A validator comes back as a header line: one line of printable text, or none at all.
constexpr size_t KLongestValidator = 512;

bool IsHeaderText(const std::string& text) {
  return !text.empty() && text.size() <= KLongestValidator &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c != '\x7F'; });
}

// A weak ETag only says the content means the same: its bytes may differ, so a range of it may
// not continue another's.
std::string ValidatorOf(const TInternetRequest& request) {
  const std::string etag = request.Header("ETag");
  if (IsHeaderText(etag) && etag.rfind("W/", 0) != 0) return etag;
  const std::string modified = request.Header("Last-Modified");
  return IsHeaderText(modified) ? modified : "";
}

// None when there is no such file to read.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  const TFileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.Get() < 0) return std::nullopt;
  char buffer[KLongestValidator + 1];
  const ssize_t n = read(file.Get(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "";
}

bool ReadNumber(const std::string& text, size_t& at, char end, int64_t& value) {
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  const auto [stop, error] = std::from_chars(first, last, value);
  if (error != std::errc() || stop == first || stop == last || *stop != end) return false;
  at = static_cast<size_t>(stop - text.data()) + 1;
  return true;
}

// "bytes first-last/whole"
bool ParseContentRange(const std::string& text, int64_t& first, int64_t& last, int64_t& whole) {
  const std::string unit = "bytes ";
  if (text.rfind(unit, 0) != 0) return false;
  size_t at = unit.size();
  const std::string terminated = text + ';';
  return ReadNumber(terminated, at, '-', first) && ReadNumber(terminated, at, '/', last) &&
         ReadNumber(terminated, at, ';', whole) && at == terminated.size();
}

}  // namespace

TPartialDownload::TPartialDownload(const std::string& folder, const std::string& url)
    : FFolder(folder) {
  const std::string name = "WUPD-" + Sha256OfText(url).substr(0, 16);
  FPath = folder + name + ".part";
  FValidatorPath = folder + name + ".validator";
  if (!Hold(false)) return;
  const std::optional<std::string> validator = ReadSmallFile(FValidatorPath);
  FValidatorOnDisk = validator.has_value();
  if (FSize == 0 || !validator || !IsHeaderText(*validator)) return;
  FValidator = *validator;
  FKept = FSize;
}

bool TPartialDownload::Hold(bool create) {
  FLock = TFileDescriptor(
      open(FPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0600));
  const int lock = FLock.Get();
  FMissing = lock < 0 && errno == ENOENT && !create;
  struct stat held {
  }, named{};
  // The lock counts only on the file that still has the name: one renamed or removed meanwhile
  // belongs to a transfer that has ended.
  if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0 || fstat(lock, &held) != 0 ||
      lstat(FPath.c_str(), &named) != 0 || !S_ISREG(held.st_mode) || held.st_ino != named.st_ino ||
      held.st_dev != named.st_dev) {
    FLock = TFileDescriptor();
    return false;
  }
  FSize = held.st_size;
  return true;
}

TPartialDownload::~TPartialDownload() {
  if (FLock.Get() < 0) return;
  // A transfer that never wrote a byte leaves no empty file behind.
  struct stat held {
  }, named{};
  if (!FGone && fstat(FLock.Get(), &held) == 0 && held.st_size == 0 &&
      lstat(FPath.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
      held.st_dev == named.st_dev)
    unlink(FPath.c_str());
}

std::string TPartialDownload::RangeHeaders() const {
  if (FValidator.empty()) return "";
  return "Range: bytes=" + std::to_string(FKept) + "-\r\nIf-Range: " + FValidator + "\r\n";
}

bool TPartialDownload::Continues(const TInternetRequest& request) {
  int64_t first = 0, last = 0, whole = 0;
  const int64_t length = request.ContentLength();
  if (!ParseContentRange(request.Header("Content-Range"), first, last, whole) || first != FKept ||
      last != whole - 1 || whole <= FKept || (length >= 0 && length != whole - FKept) ||
      ValidatorOf(request) != FValidator)
    return false;
  FWhole = whole;
  return true;
}

TRangeAnswer TPartialDownload::Answer(const TInternetRequest& request) {
  const long status = request.StatusCode();
  const bool success = status >= 200 && status < 300;
  // A part of the file, however the server labels it, is never the whole file.
  int64_t first = 0, last = 0, whole = 0;
  const bool part =
      status == 206 ||
      (success && ParseContentRange(request.Header("Content-Range"), first, last, whole) &&
       (first != 0 || last != whole - 1));
  if (FValidator.empty()) return part ? TRangeAnswer::raRefused : TRangeAnswer::raWhole;
  if (status == 206 && Continues(request)) {
    FResumed = true;
    return TRangeAnswer::raRest;
  }
  // An error leaves the kept bytes for a later try.
  if (!success && status != 416) return TRangeAnswer::raWhole;
  FValidator.clear();
  FKept = 0;
  return part || status == 416 ? TRangeAnswer::raAskAgain : TRangeAnswer::raWhole;
}

int64_t TPartialDownload::WholeSize(const TInternetRequest& request) const {
  return FResumed ? FWhole : std::max<int64_t>(0, request.ContentLength());
}

TTemporaryFile TPartialDownload::Open(const TInternetRequest& request,
                                      const std::string& targetFolder, bool hashed) {
  const std::string validator = ValidatorOf(request);
  // The named file is made only for an answer that a next try could resume. A validator left
  // from an earlier file is written over below.
  if (FMissing && !validator.empty()) Hold(true);
  if (FLock.Get() < 0) return TTemporaryFile::Unnamed(targetFolder, FFolder, hashed);
  FNamed = !validator.empty();
  // The locked file itself, without looking for it by name again.
  TFileDescriptor held(fcntl(FLock.Get(), F_DUPFD_CLOEXEC, 0));
  if (FResumed) return TTemporaryFile(std::move(held), FPath, FKept, hashed);
  // Old bytes never meet a new validator: they go before it is written. Nobody else writes
  // either file while the lock is held, so what was seen of them still holds.
  if (FValidatorOnDisk) unlink(FValidatorPath.c_str());
  FValidatorOnDisk = false;
  if (FSize > 0 && ftruncate(FLock.Get(), 0) != 0) FNamed = false;
  if (FNamed) {
    const TFileDescriptor file(
        open(FValidatorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    FValidatorOnDisk = file.Get() >= 0;
    // Without it the download still goes on; it only cannot be resumed.
    FNamed = FValidatorOnDisk && WriteAll(file.Get(), validator);
  }
  return TTemporaryFile(std::move(held), FPath, 0, hashed);
}

bool TPartialDownload::KeepForNextTry() const {
  return FNamed;
}

void TPartialDownload::Forget() {
  if (FLock.Get() >= 0 && FValidatorOnDisk) unlink(FValidatorPath.c_str());
  FValidatorOnDisk = false;
  FGone = true;
}

}  // namespace vyn
