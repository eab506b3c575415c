/*
 * Parses a .minisig text into TMinisignSignature: an untrusted comment, the signature, the trusted
 * comment and the global signature, in exactly four lines. Anything of another shape is refused,
 * and TrustedTimestamp reads the trusted comment's timestamp field.
 */
#include "update/trust/MinisignSignature.h"

#include "update/trust/MinisignLines.h"
#include "update/trust/Sodium.h"
#include "update/trust/TrustedComment.h"

#include <algorithm>

namespace vyn {

std::optional<TMinisignSignature> ParseMinisignSignature(std::string_view Text) {
  if (Text.size() > 4096) return std::nullopt;
  const std::vector<std::string_view> lines = MinisignLines(Text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrustedCommentPrefix) ||
      !lines[2].starts_with(kTrustedCommentPrefix))
    return std::nullopt;
  const auto signature = DecodeBase64(lines[1]);
  // The 74 bytes are two algorithm bytes, the 8-byte key id from offset 2 and the 64-byte
  // signature from offset 10. "ED" marks a pre-hashed signature and "Ed" a legacy one.
  if (!signature || signature->size() != 74 || (*signature)[0] != 'E') return std::nullopt;
  TMinisignSignature result;
  if ((*signature)[1] == 'D')
    result.Prehashed = true;
  else if ((*signature)[1] == 'd')
    result.Prehashed = false;
  else
    return std::nullopt;
  std::copy_n(signature->begin() + 2, result.KeyId.size(), result.KeyId.begin());
  std::copy_n(signature->begin() + 10, result.Signature.size(), result.Signature.begin());
  result.TrustedComment = std::string(lines[2].substr(kTrustedCommentPrefix.size()));
  const auto global = DecodeBase64(lines[3]);
  if (!global || global->size() != result.GlobalSignature.size()) return std::nullopt;
  std::copy(global->begin(), global->end(), result.GlobalSignature.begin());
  return result;
}

std::optional<long long> TrustedTimestamp(const TMinisignSignature& Signature) {
  return TrustedNumber(Signature.TrustedComment, "timestamp");
}

}  // namespace vyn
