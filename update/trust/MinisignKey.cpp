/*
 * Parses minisign public keys from text, one alone or a list, and turns a key id into the number
 * shown for it. The list parser splits each non-comment line at spaces, tabs, commas and
 * semicolons and hands every piece to the single-key parser, which checks the base64 payload and
 * copies the id and key out.
 */
#include "update/trust/MinisignKey.h"

#include "update/trust/MinisignLines.h"
#include "update/trust/Sodium.h"

#include <algorithm>

namespace vyn {

std::optional<TMinisignPublicKey> ParseMinisignPublicKey(std::string_view Text) {
  const std::vector<std::string_view> lines = MinisignLines(Text);
  std::size_t at = 0;
  // One optional untrusted-comment line, then exactly one line: a second key line makes the text
  // invalid.
  if (at < lines.size() && lines[at].starts_with(kUntrustedCommentPrefix)) ++at;
  if (at >= lines.size() || at + 1 != lines.size()) return std::nullopt;
  const auto bytes = DecodeBase64(lines[at]);
  if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
    return std::nullopt;
  TMinisignPublicKey key;
  std::copy_n(bytes->begin() + 2, key.KeyId.size(), key.KeyId.begin());
  std::copy_n(bytes->begin() + 10, key.Key.size(), key.Key.begin());
  return key;
}

std::optional<std::vector<TMinisignPublicKey>> ParseMinisignPublicKeys(std::string_view Text) {
  constexpr std::string_view separators = " \t,;";
  std::vector<TMinisignPublicKey> keys;
  for (std::string_view line : MinisignLines(Text)) {
    if (line.starts_with(kUntrustedCommentPrefix)) continue;
    while (!line.empty()) {
      const std::size_t start = line.find_first_not_of(separators);
      if (start == std::string_view::npos) break;
      line.remove_prefix(start);
      const std::size_t end = std::min(line.find_first_of(separators), line.size());
      const auto key = ParseMinisignPublicKey(line.substr(0, end));
      // One bad piece rejects the whole list.
      if (!key) return std::nullopt;
      keys.push_back(*key);
      line.remove_prefix(end);
    }
  }
  if (keys.empty()) return std::nullopt;
  return keys;
}

std::string MinisignKeyIdText(const std::array<std::uint8_t, 8>& KeyId) {
  std::array<std::uint8_t, 8> number{};
  // The id bytes are read as a little-endian number: bytes 34 12 00 00 00 00 00 00 give "1234".
  std::reverse_copy(KeyId.begin(), KeyId.end(), number.begin());
  std::string text = HexText(number.data(), number.size());
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  // A number, without leading zeros.
  return text.substr(std::min(text.find_first_not_of('0'), text.size() - 1));
}

}  // namespace vyn
