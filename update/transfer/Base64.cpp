/*
 * Encodes text as Base64 after turning it from UTF-8 into UTF-16 code units, each of which
 * contributes only its low byte. Input ends shorter than three bytes are padded with '='.
 */
#include "update/transfer/Base64.h"

#include <cstdint>

namespace vyn {

namespace {
// The UTF-16 code units of a UTF-8 text; a byte that starts no valid sequence stands for itself.
std::u16string ToUtf16(const std::string& text) {
  std::u16string units;
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
    // 11110xxx is 4, and any other byte is 0 (invalid).
    int length = b0 < 0x80           ? 1
                 : (b0 >> 5) == 0x6  ? 2
                 : (b0 >> 4) == 0xE  ? 3
                 : (b0 >> 3) == 0x1E ? 4
                                     : 0;
    uint32_t code = length == 1   ? b0
                    : length == 2 ? b0 & 0x1F
                    : length == 3 ? b0 & 0x0F
                                  : b0 & 0x07;
    bool valid = length > 0 && i + length <= text.size();
    // For "€" (E2 82 AC) the code builds from 0x2 to 0x82 to 0x20AC.
    for (int k = 1; valid && k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      valid = (b & 0xC0) == 0x80;
      code = (code << 6) | (b & 0x3F);
    }
    if (!valid) {
      // The lone byte becomes a unit of its own value, and decoding starts again at the next byte.
      units.push_back(b0);
      ++i;
      continue;
    }
    // U+1F600 becomes 0xF600 after the subtraction, which gives the pair D83D DE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 | (code >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return units;
}
}  // namespace

std::string Base64Encode(const std::string& Text) {
  static const char KAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  // "é" (C3 A9) gives the unit 0x00E9 and so the byte E9.
  for (char16_t unit : ToUtf16(Text)) bytes.push_back(static_cast<char>(unit & 0xFF));
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    out += KAlphabet[(group >> 18) & 63];
    out += KAlphabet[(group >> 12) & 63];
    // A lone last byte E9 is the group 0xE90000, which gives "6Q==".
    out += left > 1 ? KAlphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? KAlphabet[group & 63] : '=';
  }
  return out;
}

}  // namespace vyn
