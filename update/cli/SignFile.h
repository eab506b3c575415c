#pragma once
// Signing a file with a minisign secret key, for sign and release --sign.

#include <string>

namespace vyn::cli {

// Writes `path`.minisig (whole or not at all), signed with the minisign secret key file
// `secretKeyPath`, whose password is asked when it is encrypted. The trusted comment carries
// the time, the file's name and, when `expiresDays` is above 0, when the signature ends; it is
// returned. Throws std::runtime_error saying what went wrong.
std::string SignWithSecretKey(const std::string& path, const std::string& secretKeyPath,
                              int expiresDays);

}  // namespace vyn::cli
