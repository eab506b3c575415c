/*
 * Signs a file with a minisign secret key and writes FILE.minisig through a replacing file.
 * SignWithSecretKey first checks the fields of the trusted comment, then reads and unlocks the
 * key, asking a password only for an encrypted key. It then builds the comment, signs and returns
 * the comment. The product comes from the terms, else from [application] appname of the signed
 * file read as INI text.
 */
#include "update/cli/SignFile.h"

#include <sodium.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "platform/FileCreationMode.h"
#include "platform/IniFile.h"
#include "platform/ReplacingFile.h"
#include "update/cli/PasswordPrompt.h"
#include "update/cli/SmallFile.h"
#include "update/trust/MinisignSecretKey.h"
#include "update/trust/MinisignSigner.h"
#include "update/trust/ReleaseBinding.h"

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
  // The password and the key text are wiped as soon as the key is parsed, before any of the throws
  // below.
  sodium_memzero(password.data(), password.size());
  sodium_memzero(text.data(), text.size());
  // Each outcome of the read ends in a return or a distinct error naming the key file.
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
                              const TSignTerms& terms) {
  const std::string name = std::filesystem::path(path).filename().string();
  // Only without --product is the file read as INI; a file with no appname gives "", which is
  // warned of below.
  const std::string product =
      terms.Product.empty()
          ? ProductOfAppName(TIniFile(path).ReadString("application", "appname", ""))
          : terms.Product;
  // The comment is one line of tab-separated fields: no value may hold either.
  for (const std::string* value : {&name, &product, &terms.Channel})
    for (const unsigned char c : *value)
      if (c < 0x20 || c == 0x7F)
        throw std::runtime_error(path + ": " + *value + ": control characters cannot be signed");
  // The key is read only after the fields pass, so a bad name fails before any password prompt.
  TMinisignSecretKey key;
  ReadSecretKey(secretKeyPath, key);
  // Fields go in the order timestamp, file, product when known, channel, expires when positive,
  // then hashed. For example:
  // "timestamp:1700000000\tfile:rel.ini\tproduct:app\tchannel:stable\thashed".
  const long long now = static_cast<long long>(std::time(nullptr));
  std::string comment = "timestamp:" + std::to_string(now) + "\tfile:" + name;
  if (product.empty())
    std::fprintf(stderr,
                 "vynupdate: warning: %s names no product ([application] appname): signed "
                 "without product:, which only a program of no product or of the name of its "
                 "program takes; give --product NAME\n",
                 path.c_str());
  else
    comment += "\tproduct:" + product;
  comment += "\tchannel:" + terms.Channel;
  if (terms.ExpiresAt > 0) comment += "\texpires:" + std::to_string(terms.ExpiresAt);
  comment += "\thashed";
  const auto signature = MinisignSignatureText(key, path, comment);
  // An empty result means the file to sign could not be read.
  if (!signature) throw std::runtime_error("cannot read " + path);
  TReplacingFile out(path + ".minisig", NewFileMode("", CurrentUmask(022)));
  // The signature replaces any earlier .minisig only when the whole text was written and
  // committed.
  if (!out.Write(*signature) || !out.Commit()) throw std::runtime_error(out.Error());
  return comment;
}

}  // namespace vyn::cli
