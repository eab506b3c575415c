#include "update/trust/SignatureAddress.h"

namespace vyn {

namespace {

// Where the path of the address ends: at its query or fragment when it has a scheme.
std::size_t PathEnd(const std::string& Address) {
  if (Address.find("://") == std::string::npos) return Address.size();
  const std::size_t end = Address.find_first_of("?#", Address.find("://") + 3);
  return end == std::string::npos ? Address.size() : end;
}

}  // namespace

std::string SignatureAddress(const std::string& Address) {
  std::string signature = Address;
  signature.insert(PathEnd(Address), ".minisig");
  return signature;
}

std::string SignedFileName(const std::string& Address) {
  const std::string path = Address.substr(0, PathEnd(Address));
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vyn
