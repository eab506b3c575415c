/*
 * Reads a minisign secret key. DecodeKeyFile checks the text's two lines and the decoded bytes'
 * size and tags. For an encrypted key, ReadMinisignSecretKey then derives a scrypt stream from the
 * password and XORs it over the key id, key and checksum. The key is accepted only when its
 * BLAKE2b checksum holds and its public half is the one its seed gives. Buffers that held secret
 * bytes are wiped with sodium_memzero, and TKeyFile's bytes through its destructor.
 */
#include "update/trust/MinisignSecretKey.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "update/trust/MinisignLines.h"
#include "update/trust/Sodium.h"

namespace vyn {

namespace {

// With libsodium's 32-byte scrypt salt, KFileSize is 158, with the salt at offset 6, operations at
// 38, memory at 46 and the secret at 54.
constexpr std::size_t KSaltSize = crypto_pwhash_scryptsalsa208sha256_SALTBYTES;
constexpr std::size_t KSecretSize = 8 + 64 + 32;  // key id, key, checksum
constexpr std::size_t KFileSize = 2 + 2 + 2 + KSaltSize + 8 + 8 + KSecretSize;
// minisign derives with libsodium's "sensitive" limits; a key asking for more is refused
// rather than given the memory and the hours.
constexpr std::uint64_t KMaxMemLimit = crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_SENSITIVE;
constexpr std::uint64_t KMaxOpsLimit =
    std::uint64_t{4} * crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_SENSITIVE;

// Its accessors index the bytes without checks, so it is only built by DecodeKeyFile, after the
// size check.
struct TKeyFile {
  std::vector<std::uint8_t> Bytes;
  bool Encrypted() const { return Bytes[2] == 'S' && Bytes[3] == 'c'; }
  const std::uint8_t* Salt() const { return Bytes.data() + 6; }
  // Little-endian: the bytes 00 10 followed by six zeros read as 0x1000, which is 4096.
  std::uint64_t Number(std::size_t at) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i) value |= std::uint64_t{Bytes[at + i]} << (8 * i);
    return value;
  }
  std::uint64_t OpsLimit() const { return Number(6 + KSaltSize); }
  std::uint64_t MemLimit() const { return Number(6 + KSaltSize + 8); }
  std::uint8_t* Secret() { return Bytes.data() + KFileSize - KSecretSize; }
  ~TKeyFile() { sodium_memzero(Bytes.data(), Bytes.size()); }
};

std::optional<TKeyFile> DecodeKeyFile(std::string_view Text) {
  const std::vector<std::string_view> lines = MinisignLines(Text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrustedCommentPrefix)) return std::nullopt;
  auto bytes = DecodeBase64(lines[1]);
  if (!bytes || bytes->size() != KFileSize) {
    // Bytes of the wrong size may still be key material, so they are wiped before they are
    // dropped.
    if (bytes) sodium_memzero(bytes->data(), bytes->size());
    return std::nullopt;
  }
  TKeyFile file{std::move(*bytes)};
  const bool plain = file.Bytes[2] == 0 && file.Bytes[3] == 0;
  if (file.Bytes[0] != 'E' || file.Bytes[1] != 'd' || (!plain && !file.Encrypted()) ||
      file.Bytes[4] != 'B' || file.Bytes[5] != '2')
    return std::nullopt;
  return file;
}

}  // namespace

TMinisignSecretKey::~TMinisignSecretKey() {
  sodium_memzero(Key.data(), Key.size());
}

bool MinisignSecretKeyEncrypted(std::string_view Text) {
  const auto file = DecodeKeyFile(Text);
  return file && file->Encrypted();
}

TSecretKeyRead ReadMinisignSecretKey(std::string_view Text, std::string_view Password,
                                     TMinisignSecretKey& Key) {
  EnsureSodium();
  auto file = DecodeKeyFile(Text);
  if (!file) return TSecretKeyRead::skMalformed;
  std::uint8_t* secret = file->Secret();
  if (file->Encrypted()) {
    // The limits come from the file, so they are bounded before deriving. A derivation that fails,
    // as when its memory cannot be had, is reported the same way.
    if (file->MemLimit() > KMaxMemLimit || file->OpsLimit() > KMaxOpsLimit)
      return TSecretKeyRead::skTooCostly;
    std::array<std::uint8_t, KSecretSize> stream{};
    if (crypto_pwhash_scryptsalsa208sha256(stream.data(), stream.size(), Password.data(),
                                           Password.size(), file->Salt(), file->OpsLimit(),
                                           file->MemLimit()) != 0)
      return TSecretKeyRead::skTooCostly;
    // XOR decrypts in place, and a wrong password leaves garbage that the checks below refuse.
    for (std::size_t i = 0; i < KSecretSize; ++i) secret[i] ^= stream[i];
    sodium_memzero(stream.data(), stream.size());
  }
  std::copy_n(secret, Key.KeyId.size(), Key.KeyId.begin());
  std::copy_n(secret + 8, Key.Key.size(), Key.Key.begin());
  const std::uint8_t* checksum = secret + 8 + 64;

  // The checksum covers the algorithm, the key id and the key; minisign leaves it zero in a key
  // it does not encrypt. Either way the key must be whole: its public half is its seed's.
  std::array<std::uint8_t, 32> expected{};
  crypto_generichash_state state;
  // BLAKE2b-256 over the two bytes "Ed" and the 72 bytes of key id and key.
  crypto_generichash_init(&state, nullptr, 0, expected.size());
  crypto_generichash_update(&state, file->Bytes.data(), 2);
  crypto_generichash_update(&state, secret, 8 + 64);
  crypto_generichash_final(&state, expected.data(), expected.size());
  const bool zero = std::all_of(checksum, checksum + 32, [](std::uint8_t b) { return b == 0; });
  const bool checksumHolds = sodium_memcmp(expected.data(), checksum, expected.size()) == 0 ||
                             (zero && !file->Encrypted());
  std::array<std::uint8_t, 32> publicKey{};
  std::array<std::uint8_t, 64> rebuilt{};
  // Rebuilds the 64-byte secret from its 32-byte seed. It equals Key.Key only when the stored
  // second half is that seed's public key, which catches a wrongly opened key even where a zero
  // checksum is let through.
  crypto_sign_seed_keypair(publicKey.data(), rebuilt.data(), Key.Key.data());
  const bool whole = sodium_memcmp(rebuilt.data(), Key.Key.data(), rebuilt.size()) == 0;
  sodium_memzero(rebuilt.data(), rebuilt.size());
  if (!checksumHolds || !whole) {
    // Key.Key is wiped so that no half-read secret stays in the caller's struct.
    sodium_memzero(Key.Key.data(), Key.Key.size());
    return TSecretKeyRead::skWrongPassword;
  }
  return TSecretKeyRead::skRead;
}

}  // namespace vyn
