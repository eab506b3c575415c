// The control file is fetched into a folder no other run shares and read there once: the bytes
// verified are the bytes used, whatever becomes of any file of that name afterwards.

#include <cstdio>

#include "platform/FileData.h"
#include "platform/ScratchFolder.h"
#include "update/VudIvazoz.h"
#include "update/transfer/TransferCheck.h"

namespace vyn {

std::optional<std::string> TVudIvazoz::FetchControlFile(const std::string& address) {
  const std::string staging = WinTempDir();
  const TScratchFolder folder(staging);
  if (!URLGetFileChecked(HintConnect(), address, folder.Path(), false, {MaxControlFileSize, ""}))
    return std::nullopt;
  const std::string name = URLtoFile(address);
  std::optional<std::string> bytes;
  if (!name.empty() && name != "." && name != "..") bytes = ReadRegularFile(folder.Path() + name);
  if (!bytes) {
    FTransferFailure = tfOther;
    return std::nullopt;
  }
  // An application's handler may have put it there without the transfer's limit.
  if (MaxControlFileSize > 0 && static_cast<int64_t>(bytes->size()) > MaxControlFileSize) {
    FTransferFailure = tfTooLarge;
    return std::nullopt;
  }
  // For the application's eyes only (ControlFileName): nothing the engine trusts is read there.
  std::rename((folder.Path() + name).c_str(), (staging + name).c_str());
  return bytes;
}

}  // namespace vyn
