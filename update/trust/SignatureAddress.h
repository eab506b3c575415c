#pragma once
// Where a control file's signature lies, and the name its signer gave the control file.

#include <string>

namespace vyn {

// The address with ".minisig" added to its path: before the query or fragment of an address
// with a scheme ("https://host/a.INF?v=2" -> "https://host/a.INF.minisig?v=2"); at the end of
// a plain path.
std::string SignatureAddress(const std::string& Address);

// The control file's own name, the one `minisign` writes as "file:" when it signs it: the last
// part of the address's path, without query or fragment.
std::string SignedFileName(const std::string& Address);

}  // namespace vyn
