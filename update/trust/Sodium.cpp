/*
 * Wraps libsodium's Base64 and hex conversions in std types, starting the library before the calls
 * that need it. EnsureSodium keeps sodium_init's result in a function-local static, so later calls
 * only recheck it. DecodeBase64 trims blanks and sizes a buffer from the text length. It rejects
 * any text that libsodium does not read to its end.
 */
#include "update/trust/Sodium.h"

#include <sodium.h>

#include <stdexcept>

namespace vyn {

void EnsureSodium() {
  // sodium_init returns 0 when it starts the library and 1 when it is already started, so only a
  // negative result is a failure. The static keeps that result, so every later call throws again.
  static const int state = sodium_init();
  if (state < 0) throw std::runtime_error("The cryptography library could not start");
}

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r'))
    Text.remove_suffix(1);
  if (Text.empty()) return std::nullopt;
  EnsureSodium();
  // Every 4 Base64 characters give at most 3 bytes, and the extra 3 cover a length that is not a
  // multiple of 4. For example, 10 characters give room for 9 bytes.
  std::vector<std::uint8_t> bytes(Text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // A stop at an invalid character still returns 0, so the end pointer must reach the end of the
  // text for the whole text to count.
  if (sodium_base642bin(bytes.data(), bytes.size(), Text.data(), Text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != Text.data() + Text.size())
    return std::nullopt;
  bytes.resize(length);
  return bytes;
}

std::string EncodeBase64(const std::uint8_t* Bytes, std::size_t Size) {
  EnsureSodium();
  const std::size_t length = sodium_base64_ENCODED_LEN(Size, sodium_base64_VARIANT_ORIGINAL);
  std::string text(length, '\0');
  sodium_bin2base64(text.data(), length, Bytes, Size, sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // the terminating zero
  return text;
}

std::string HexText(const std::uint8_t* Bytes, std::size_t Size) {
  // Two hex digits per byte, plus the terminating zero that sodium_bin2hex writes and pop_back
  // drops: 3 bytes give 7 characters, returned as 6.
  std::string hex(Size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), Bytes, Size);
  hex.pop_back();
  return hex;
}

}  // namespace vyn
