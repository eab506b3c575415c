#pragma once
// Signing a file with a minisign secret key, for sign and release --sign.

#include <string>

namespace vyn::cli {

// What a signature binds its file to beyond its name and moment.
struct TSignTerms {
  // The product released; "" = the one the file's [application] appname names.
  std::string Product;
  std::string Channel = "stable";
  // When the signature ends (Unix time); 0 = never.
  long long ExpiresAt = 0;
};

// Writes `path`.minisig (whole or not at all), signed with the minisign secret key file
// `secretKeyPath`, whose password is asked when it is encrypted. The trusted comment carries
// the time, the file's name, its product and channel, and when the signature ends; it is
// returned. A file that names no product is signed without one, with a warning on standard
// error. Throws std::runtime_error saying what went wrong.
std::string SignWithSecretKey(const std::string& path, const std::string& secretKeyPath,
                              const TSignTerms& terms);

}  // namespace vyn::cli
