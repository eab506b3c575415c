#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "update/trust/MinisignKey.h"
#include "update/trust/MinisignSignature.h"

namespace vyn {

enum class TSignatureCheck {
  scValid,
  scUnreadableFile,     // the signed file could not be read
  scMalformed,          // the signature text is not a minisign signature
  scOtherKey,           // signed with another key (the key ids differ)
  scBadSignature,       // the file does not match its signature
  scBadTrustedComment,  // the trusted comment was altered
  scTooLarge            // a legacy signature over a file larger than its check reads
};

// A legacy signature covers the file itself, which must then be read whole into memory: files
// above this size are refused instead.
constexpr std::int64_t KMaxLegacySignedSize = 1 << 20;

// Checks the file at `Path` against a signature the way `minisign -V` does: key id, the
// signature over the file (pre-hashed or legacy), then the global signature over the
// signature and the trusted comment. A legacy signature of a file over `MaxLegacySize` bytes is
// scTooLarge.
TSignatureCheck CheckSignature(const TMinisignPublicKey& Key, const TMinisignSignature& Signature,
                               const std::string& Path,
                               std::int64_t MaxLegacySize = KMaxLegacySignedSize);
// The same check of bytes held in memory.
TSignatureCheck CheckSignatureOfBytes(const TMinisignPublicKey& Key,
                                      const TMinisignSignature& Signature, std::string_view Bytes,
                                      std::int64_t MaxLegacySize = KMaxLegacySignedSize);
TSignatureCheck CheckSignature(const TMinisignPublicKey& Key, std::string_view SignatureText,
                               const std::string& Path,
                               std::int64_t MaxLegacySize = KMaxLegacySignedSize);

// The key of `Keys` whose id the signature names; none when it names none of them.
const TMinisignPublicKey* SigningKey(const std::vector<TMinisignPublicKey>& Keys,
                                     const TMinisignSignature& Signature);

// A sentence in English for the command line.
const char* SignatureCheckText(TSignatureCheck Check);

}  // namespace vyn
