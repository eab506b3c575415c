#include "update/cli/SignFile.h"

#include <sodium.h>

#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "update/cli/PasswordPrompt.h"
#include "update/cli/ReplacingFile.h"
#include "update/cli/SmallFile.h"
#include "update/trust/MinisignSecretKey.h"
#include "update/trust/MinisignSigner.h"

namespace vyn::cli {

namespace {

// A secret key file is two short lines.
constexpr size_t KMaxSecretKeyFileSize = 4096;

void ReadSecretKey(const std::string& keyPath, TMinisignSecretKey& key) {
  std::string text;
  std::string error;
  if (!ReadSmallFile(keyPath, KMaxSecretKeyFileSize + 1, text, error))
    throw std::runtime_error("cannot read the secret key " + keyPath + ": " + error);
  std::string password;
  if (MinisignSecretKeyEncrypted(text) && !ReadPassword(password))
    throw std::runtime_error("no password was given for " + keyPath);
  const TSecretKeyRead read = ReadMinisignSecretKey(text, password, key);
  sodium_memzero(password.data(), password.size());
  sodium_memzero(text.data(), text.size());
  switch (read) {
    case TSecretKeyRead::skRead:
      return;
    case TSecretKeyRead::skMalformed:
      throw std::runtime_error(keyPath + " is not a minisign secret key");
    case TSecretKeyRead::skTooCostly:
      throw std::runtime_error(keyPath + " asks for more memory or work than a key is given");
    case TSecretKeyRead::skWrongPassword:
      throw std::runtime_error("wrong password for " + keyPath + " (or a damaged key)");
  }
}

}  // namespace

std::string SignWithSecretKey(const std::string& path, const std::string& secretKeyPath,
                              int expiresDays) {
  const std::string name = std::filesystem::path(path).filename().string();
  // The comment is one line of tab-separated fields: the name must be neither.
  for (const unsigned char c : name)
    if (c < 0x20 || c == 0x7F)
      throw std::runtime_error(path + ": a name with control characters cannot be signed");
  TMinisignSecretKey key;
  ReadSecretKey(secretKeyPath, key);
  const long long now = static_cast<long long>(std::time(nullptr));
  std::string comment = "timestamp:" + std::to_string(now) + "\tfile:" + name;
  if (expiresDays > 0)
    comment += "\texpires:" + std::to_string(now + static_cast<long long>(expiresDays) * 86400);
  comment += "\thashed";
  const auto signature = MinisignSignatureText(key, path, comment);
  if (!signature) throw std::runtime_error("cannot read " + path);
  TReplacingFile out(path + ".minisig");
  out.Write(*signature);
  out.Commit();
  return comment;
}

}  // namespace vyn::cli
