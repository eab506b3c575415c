#pragma once
// Signing a file the way `minisign -S` does, so `minisign -V` and the engine accept it.

#include <optional>
#include <string>

#include "update/trust/MinisignSecretKey.h"

namespace vyn {

// The text of a pre-hashed signature of the file at `Path` (the BLAKE2b-512 of the file signed,
// then the signature and `TrustedComment` signed together), ready to be written as its
// .minisig; none when the file cannot be read. `TrustedComment` is one line.
std::optional<std::string> MinisignSignatureText(const TMinisignSecretKey& Key,
                                                 const std::string& Path,
                                                 const std::string& TrustedComment);

}  // namespace vyn
