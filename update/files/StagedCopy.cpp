/*
 * Lets a file already in staging stand for its download when its size and SHA-256 match. The hash
 * comes from the control file, else from a record kept in a private side folder that
 * RecordStagedCopy writes after a fetch.
 */
#include "update/files/StagedCopy.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/Folders.h"
#include "platform/PrivateTempDir.h"
#include "update/VudIvazoz.h"
#include "update/files/FileList.h"
#include "update/trust/Sha256.h"

namespace vyn {

namespace {

// Beside the copies, under a name the updater keeps to itself, so no component can be it.
std::string RecordFolder(const std::string& path) {
  // For a copy named "app.bin", the record is "app.bin" inside this folder, which sits in the
  // copy's own folder.
  return FolderOf(path) + "/dezaziz-sha256";
}

std::string RecordOf(const std::string& path) {
  return RecordFolder(path) + "/" + std::filesystem::path(path).filename().string();
}

// The hash the copy must have: the control file's, else the one recorded for it.
std::string ExpectedSha256(const TFileDescription& item, const std::string& path) {
  if (!item.Sha256.empty()) return item.Sha256;
  // A recorded hash counts only when both folders are private; "" makes UseStagedCopy fetch again.
  if (!IsPrivateFolder(FolderOf(path)) || !IsPrivateFolder(RecordFolder(path))) return "";
  std::ifstream record(RecordOf(path));
  std::string text;
  std::getline(record, text);
  return text;
}

}  // namespace

bool UseStagedCopy(TVudIvazoz& engine, const TFileDescription& item, const std::string& path) {
  struct stat st {};
  // lstat so that a link is refused rather than followed; an empty file is refused too.
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  const int64_t size = item.NewSize > 0 ? item.NewSize : item.FileSize;
  // A size of 0 on both fields means unknown, and the size is then not compared.
  if (size > 0 && st.st_size != size) return false;
  const std::string expected = ExpectedSha256(item, path);
  if (expected.empty() || !Sha256Matches(expected, Sha256OfFile(path).value_or(""))) return false;
  engine.LogStatus(msgVersionCheck, "Staged copy of " + path + " matches, not fetched again", 3, 0);
  engine.DoFileProgress(path, st.st_size, st.st_size);
  engine.CustomProcess(path);
  return true;
}

void RecordStagedCopy(const std::string& path) {
  const std::string folder = RecordFolder(path);
  if (!IsPrivateFolder(FolderOf(path))) return;
  // The result is ignored: the privacy check that follows decides whether to write.
  mkdir(folder.c_str(), 0700);
  if (!IsPrivateFolder(folder)) return;
  const std::optional<std::string> hash = Sha256OfFile(path);
  if (!hash) return;
  // Replaces any earlier record for a file of the same name.
  std::ofstream record(RecordOf(path), std::ios::trunc);
  record << *hash << '\n';
}

}  // namespace vyn
