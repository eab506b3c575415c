/*
 * Hashes with SHA-256 in three ways. TSha256 wraps an OpenSSL digest context fed block by block,
 * Sha256OfFile streams a file through it, and Sha256OfText uses libsodium for short texts.
 * Sha256Matches compares a hex text with a digest.
 */
#include "update/trust/Sha256.h"

#include <openssl/evp.h>
#include <sodium.h>

#include "update/trust/FileBlocks.h"
#include "update/trust/Sodium.h"

#include <array>
#include <cctype>
#include <stdexcept>

namespace vyn {

namespace {
// Fetched once: looking the algorithm up again for every hash costs a small file more than
// hashing it.
const EVP_MD* Sha256Algorithm() {
  // As a function-local static it is fetched once, even across threads, and never freed. When the
  // fetch fails, the built-in EVP_sha256 is used instead.
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return fetched ? fetched : EVP_sha256();
}
}  // namespace

TSha256::TSha256() : FContext(EVP_MD_CTX_new()) {
  // A TSha256 that cannot be set up throws rather than hashing nothing.
  if (!FContext || EVP_DigestInit_ex(FContext.get(), Sha256Algorithm(), nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
}

void TSha256::TFree::operator()(evp_md_ctx_st* Context) const {
  EVP_MD_CTX_free(Context);
}

void TSha256::Update(const void* Data, std::size_t Size) {
  EVP_DigestUpdate(FContext.get(), Data, Size);
}

std::string TSha256::HexDigest() {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(FContext.get(), digest.data(), &length);
  return HexText(digest.data(), length);
}

std::string Sha256OfText(std::string_view Text) {
  EnsureSodium();
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(Text.data()),
                     Text.size());
  return HexText(digest.data(), digest.size());
}

std::optional<std::string> Sha256OfFile(const std::string& Path) {
  TSha256 hash;
  const bool read = ReadFileBlocks(
      Path, [&](const unsigned char* data, std::size_t size) { hash.Update(data, size); });
  if (!read) return std::nullopt;
  return hash.HexDigest();
}

bool Sha256Matches(const std::string& Text, const std::string& HexDigest) {
  if (Text.size() != 64 || HexDigest.size() != 64) return false;
  // Only Text is lower-cased, while HexDigest is compared as given, as the lower-case hex that the
  // functions above return.
  for (std::size_t i = 0; i < Text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(Text[i])) != HexDigest[i]) return false;
  return true;
}

}  // namespace vyn
