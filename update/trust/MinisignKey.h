#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyn {

// A minisign public key: the 8-byte key id and the Ed25519 key.
struct TMinisignPublicKey {
  std::array<std::uint8_t, 8> KeyId{};
  std::array<std::uint8_t, 32> Key{};
};

// Reads a key given as its Base64 line or as the text of a .pub file ("untrusted comment:" line,
// then the Base64 line). Empty when it is neither.
std::optional<TMinisignPublicKey> ParseMinisignPublicKey(std::string_view Text);

// Reads a list of keys, so a program can trust an old and a new key while its publisher moves
// from one to the other: Base64 lines and .pub file texts one after the other, the keys
// separated by line breaks, blanks, commas or semicolons; "untrusted comment:" lines are
// passed over. Empty when the text holds no key, or anything that is not one: a list with a
// typo in it is no list, rather than one key silently fewer.
std::optional<std::vector<TMinisignPublicKey>> ParseMinisignPublicKeys(std::string_view Text);

// The key id as minisign prints it: its bytes read as a little-endian number, in upper-case hex
// without leading zeros.
std::string MinisignKeyIdText(const std::array<std::uint8_t, 8>& KeyId);

}  // namespace vyn
