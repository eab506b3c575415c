#include "update/files/StagedCopy.h"

#include <sys/stat.h>

#include "update/VudIvazoz.h"
#include "update/files/FileList.h"
#include "update/trust/Sha256.h"

namespace vyn {

namespace {

bool HashMatches(const TVudIvazoz& engine, const TFileDescription& item, const std::string& path,
                 bool sizeGiven) {
  if (!item.Sha256.empty()) return Sha256Matches(item.Sha256, Sha256OfFile(path).value_or(""));
  // A 32-bit sum alone is too easily met by another file.
  if (item.NewCheckSum == -1 || !sizeGiven) return false;
  const int32_t sum = engine.UseCRC32 ? TVudIvazoz::FileCRC32(path) : TVudIvazoz::FileByteSum(path);
  return sum == item.NewCheckSum;
}

}  // namespace

bool UseStagedCopy(TVudIvazoz& engine, const TFileDescription& item, const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  const int64_t size = item.NewSize > 0 ? item.NewSize : item.FileSize;
  if (size > 0 && st.st_size != size) return false;
  if (!HashMatches(engine, item, path, size > 0)) return false;
  engine.LogStatus(msgVersionCheck, "Staged copy of " + path + " matches, not fetched again", 3, 0);
  engine.DoFileProgress(path, st.st_size, st.st_size);
  engine.CustomProcess(path);
  return true;
}

}  // namespace vyn
