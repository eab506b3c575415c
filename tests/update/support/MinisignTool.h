#pragma once
// Keys and signatures made with the publisher's own tool, `minisign`, for the trust tests.

#include <string>

namespace vyn::test {

struct TMinisignKeyPair {
  std::string PublicKeyFile;
  std::string SecretKeyFile;
  std::string PublicKeyLine;  // the Base64 line of the public key file
  std::string KeyId;          // the last word of the file's comment, without leading zeros
};

// Makes a key pair without a password in `folder` (created when missing); throws on failure.
TMinisignKeyPair MakeMinisignKeyPair(const std::string& folder);

// Signs `file` into `file`.minisig; `trustedComment` empty lets minisign write its own
// ("timestamp:N<TAB>file:NAME<TAB>hashed"). Legacy signs the file itself instead of its hash.
// Throws on failure.
void MinisignSign(const TMinisignKeyPair& keys, const std::string& file,
                  const std::string& trustedComment = "", bool legacy = false);

// Signs `file` with the secret key file `secretKeyFile`, giving minisign `password` as a user
// types it. Throws on failure.
void MinisignSignWithPassword(const std::string& secretKeyFile, const std::string& file,
                              const std::string& password);

// Whether `minisign -V` accepts `file`.minisig for `file` with the .pub file `publicKeyFile`.
bool MinisignVerifies(const std::string& publicKeyFile, const std::string& file);

}  // namespace vyn::test
