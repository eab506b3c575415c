#pragma once
// One download of URLGetFileChecked as it goes through its steps: what was asked, the request
// opened for it, and what its bytes must hold to.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "update/VudIvazoz.h"
#include "update/net/InternetSession.h"
#include "update/transfer/PartialDownload.h"
#include "update/transfer/TransferCheck.h"

namespace vyn {

struct TVudIvazoz::TDownload {
  const std::string& Url;
  const TTransferCheck& Check;
  std::string Name;          // the file name the address gives
  std::string Target;        // where the file goes: the target folder asked for + Name
  int64_t MaxSize = 0;       // the most bytes taken: the file's own limit within the engine's
  std::string ProxyAddress;  // names the transfer in the size message
  std::unique_ptr<TInternetRequest> Request;
  int64_t Size = 0;  // announced by the server; 0 when unknown
  // An HTTP download cut short goes on from where it stopped.
  std::optional<TPartialDownload> Partial;
};

// How the receiving of a download's body ended.
struct TVudIvazoz::TReceipt {
  int64_t Total = 0;       // bytes in the file, those kept from an earlier try included
  bool Received = false;   // the body brought a byte at least
  bool Cancelled = false;  // by the user
  bool ReadError = false;
  bool TooLong = false;  // more than the download may take
  bool TimedOut = false;
  bool Stopped = false;  // by a check here, not by the network
};

}  // namespace vyn
