#pragma once
// A minisign secret key, as `minisign -G` writes it: an "untrusted comment:" line, then in
// Base64 the algorithm "Ed", the key derivation ("Sc" for scrypt, two zero bytes for none),
// the checksum algorithm "B2", the scrypt salt, operations and memory limits (little-endian),
// and the key id, the Ed25519 secret key and a BLAKE2b-256 checksum of them, encrypted with a
// stream derived from the password when the derivation is scrypt.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vyn {

// The key, wiped from memory when it goes.
struct TMinisignSecretKey {
  std::array<std::uint8_t, 8> KeyId{};
  std::array<std::uint8_t, 64> Key{};  // the Ed25519 seed followed by its public key
  TMinisignSecretKey() = default;
  ~TMinisignSecretKey();
  TMinisignSecretKey(const TMinisignSecretKey&) = delete;
  TMinisignSecretKey& operator=(const TMinisignSecretKey&) = delete;
};

enum class TSecretKeyRead {
  skRead,
  skMalformed,      // not a minisign secret key (a public key, a signature, anything else)
  skTooCostly,      // its password derivation asks for more than 1 GiB or far more work
  skWrongPassword,  // the password does not open it (or the key is damaged)
};

// Whether the key text holds an encrypted key (one that needs a password); false for anything
// that is not a secret key at all (ReadMinisignSecretKey says so).
bool MinisignSecretKeyEncrypted(std::string_view Text);

// Reads the key from the text of its file, opening it with `Password` when it is encrypted.
TSecretKeyRead ReadMinisignSecretKey(std::string_view Text, std::string_view Password,
                                     TMinisignSecretKey& Key);

}  // namespace vyn
