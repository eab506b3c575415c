// Minisign keys and signatures made by minisign itself, checked by the engine's reader; key
// lists; trusted comments; where a signature lies; secret keys read and signatures made the way
// minisign reads and checks them; SHA-256.
#include <gtest/gtest.h>
#include <sodium.h>

#include "MinisignTool.h"
#include "TestEnvironment.h"
#include "update/trust/MinisignKey.h"
#include "update/trust/MinisignSecretKey.h"
#include "update/trust/MinisignSignature.h"
#include "update/trust/MinisignSigner.h"
#include "update/trust/Sha256.h"
#include "update/trust/SignatureAddress.h"
#include "update/trust/SignatureCheck.h"
#include "update/trust/Sodium.h"
#include "update/trust/ReleaseBinding.h"
#include "update/trust/TrustedComment.h"
#include "update/trust/UtcTime.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace vyn {
namespace {

using test::ReadFileText;
using test::WriteFileText;

// Every test gets its own isolated root, a fresh key pair made by minisign under it, and a small
// file to sign.
class TrustTest : public ::testing::Test {
protected:
  test::TIsolatedEnvironment FEnvironment;
  // The members must stay in this order, since each initializer uses the one above it: the root
  // gives the directory, which gives where the keys and the file go.
  std::string FDir = FEnvironment.Root() + "/trust";
  test::TMinisignKeyPair FKeys = test::MakeMinisignKeyPair(FDir + "/keys");
  std::string FFile = FDir + "/update.inf";

  // Runs before each test, so every test starts from the same file contents; tests that sign
  // something else overwrite it.
  void SetUp() override { WriteFileText(FFile, "[update]\ndate=01/02/2026\n"); }
  // Dereferences without a check: the line comes from a key minisign just made, and the first test
  // asserts that it parses.
  TMinisignPublicKey Key() const { return *ParseMinisignPublicKey(FKeys.PublicKeyLine); }
};

TEST_F(TrustTest, PublicKeyReadsFromItsLineOrItsFileText) {
  const auto fromLine = ParseMinisignPublicKey(FKeys.PublicKeyLine);
  const auto fromFile = ParseMinisignPublicKey(ReadFileText(FKeys.PublicKeyFile));
  ASSERT_TRUE(fromLine && fromFile);
  EXPECT_EQ(fromLine->Key, fromFile->Key);
  EXPECT_EQ(fromLine->KeyId, fromFile->KeyId);
  // The key line cut to 40 characters, the key with bytes in front of it, and two keys in one text
  // are all refused; this parser takes exactly one key.
  const std::string bad[] = {"",
                             "untrusted comment: x\n",
                             "not base64 at all",
                             FKeys.PublicKeyLine.substr(0, 40),
                             "RWQ" + FKeys.PublicKeyLine,
                             FKeys.PublicKeyLine + "\n" + FKeys.PublicKeyLine};
  for (const std::string& text : bad) EXPECT_FALSE(ParseMinisignPublicKey(text)) << text;
}

TEST_F(TrustTest, SignaturesOfMinisignVerifyPrehashedAndLegacy) {
  // Signs with minisign's pre-hashed form, then its legacy form. The parsed flag must follow the
  // form, and the same check must accept both.
  for (const bool legacy : {false, true}) {
    test::MinisignSign(FKeys, FFile, "", legacy);
    const auto signature = ParseMinisignSignature(ReadFileText(FFile + ".minisig"));
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->Prehashed, !legacy);
    EXPECT_EQ(CheckSignature(Key(), *signature, FFile), TSignatureCheck::scValid) << legacy;
    EXPECT_TRUE(TrustedTimestamp(*signature));
  }
}

// Each change below maps to its own result, so a caller can tell which part failed.
TEST_F(TrustTest, TamperedFileCommentOrKeyIsRefused) {
  test::MinisignSign(FKeys, FFile, "timestamp:1700000000\tfile:update.inf");
  const std::string text = ReadFileText(FFile + ".minisig");

  WriteFileText(FDir + "/changed.inf", ReadFileText(FFile) + " ");
  EXPECT_EQ(CheckSignature(Key(), text, FDir + "/changed.inf"), TSignatureCheck::scBadSignature);

  std::string comment = text;
  // Ten digits are swapped for ten, so the text stays well formed. The signature no longer
  // matches, which shows the trusted comment is covered by the signature.
  comment.replace(comment.find("1700000000"), 10, "1900000000");
  EXPECT_EQ(CheckSignature(Key(), comment, FFile), TSignatureCheck::scBadTrustedComment);

  const auto other = test::MakeMinisignKeyPair(FDir + "/other");
  // A key that is not the signer's is reported as another key, not as a bad signature.
  EXPECT_EQ(CheckSignature(*ParseMinisignPublicKey(other.PublicKeyLine), text, FFile),
            TSignatureCheck::scOtherKey);
  EXPECT_EQ(CheckSignature(Key(), text, FDir + "/missing.inf"), TSignatureCheck::scUnreadableFile);
}

TEST_F(TrustTest, MalformedSignatureTextsAreRefused) {
  test::MinisignSign(FKeys, FFile);
  const std::string good = ReadFileText(FFile + ".minisig");
  // The index just past the first newline, where the second line of the signature text starts.
  const std::size_t line2 = good.find('\n') + 1;
  std::string wrongAlgorithm = good;
  wrongAlgorithm[line2 + 1] = 'X';  // "RU..." -> "RX...": the algorithm bytes no longer "ED"
  const std::string cases[] = {
      "",
      good.substr(0, good.rfind('\n', good.size() - 2)),  // no global signature
      good.substr(line2),                                 // no untrusted comment line
      wrongAlgorithm,
      good + "extra line\n",
      std::string(5000, 'A'),
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(ParseMinisignSignature(text)) << text;
    EXPECT_EQ(CheckSignature(Key(), text, FFile), TSignatureCheck::scMalformed);
  }
}

// The field must be named exactly "timestamp", in any position. Its value must be plain digits
// with no sign that fit in a long long; anything else gives no timestamp.
TEST(TrustedTimestampTest, ReadsTheTimestampField) {
  const std::pair<std::string, std::optional<long long>> cases[] = {
      {"timestamp:1765400000\tfile:update.inf\thashed", 1765400000},
      {"timestamp:5", 5},
      {"file:x\ttimestamp:42", 42},
      {"mytimestamp:42", std::nullopt},
      {"timestamp:", std::nullopt},
      {"timestamp:-3", std::nullopt},
      {"timestamp:12x", std::nullopt},
      {"timestamp:99999999999999999999999", std::nullopt},
      {"release of today", std::nullopt},
  };
  for (const auto& [comment, expected] : cases) {
    TMinisignSignature signature;
    signature.TrustedComment = comment;
    EXPECT_EQ(TrustedTimestamp(signature), expected) << comment;
  }
}

// Keys may be separated by newlines, commas, semicolons with spaces or CRLF, or given as whole key
// files with their comment lines. The first key returned is always the first one listed.
TEST_F(TrustTest, KeyListsTakeEveryKeyOrNone) {
  const auto other = test::MakeMinisignKeyPair(FDir + "/other");
  const std::string a = FKeys.PublicKeyLine;
  const std::string b = other.PublicKeyLine;
  const std::pair<std::string, std::size_t> lists[] = {
      {a, 1},
      {ReadFileText(FKeys.PublicKeyFile), 1},
      {a + "\n" + b, 2},
      {a + "," + b, 2},
      {a + "; " + b + ";", 2},
      {ReadFileText(FKeys.PublicKeyFile) + ReadFileText(other.PublicKeyFile), 2},
      {ReadFileText(FKeys.PublicKeyFile) + "\r\n" + b + "\r\n", 2},
  };
  for (const auto& [text, count] : lists) {
    const auto keys = ParseMinisignPublicKeys(text);
    ASSERT_TRUE(keys) << text;
    ASSERT_EQ(keys->size(), count) << text;
    EXPECT_EQ(keys->front().KeyId, Key().KeyId);
  }
  // A list with anything in it that is no key is no list at all.
  for (const std::string& bad : {std::string(), std::string("untrusted comment: x\n"), a + ",x",
                                 a + "\n" + b.substr(0, 40), "RWQ" + a})
    EXPECT_FALSE(ParseMinisignPublicKeys(bad)) << bad;
  // Key ids as minisign prints them: a number, so without leading zeros.
  EXPECT_EQ(MinisignKeyIdText(Key().KeyId), FKeys.KeyId);
  EXPECT_EQ(MinisignKeyIdText(ParseMinisignPublicKey(b)->KeyId), other.KeyId);
  // The eight bytes are read as a little-endian number and printed in upper-case hex without
  // leading zeros. The last byte, 01, is the most significant, so the text starts "1", then six
  // zero bytes, then B2 and 0F. An empty id prints as "0".
  EXPECT_EQ(MinisignKeyIdText({0x0f, 0xb2, 0, 0, 0, 0, 0, 0x01}), "10000000000B20F");
  EXPECT_EQ(MinisignKeyIdText({}), "0");
}

TEST(TrustedCommentTest, TimestampFileAndExpiry) {
  // A timestamp up to now plus KTimestampTolerance passes, and one second more is in the future.
  // An expiry equal to now has already expired, and an expiry that is empty or not a number counts
  // as expired. The file name must match exactly, letter case included.
  const long long now = 1800000000;
  const std::string day = std::to_string(now + KTimestampTolerance);
  const struct {
    std::string Comment;
    std::string Name;
    TCommentCheck Expected;
  } cases[] = {
      {"timestamp:1799990000\tfile:app.INF\thashed", "app.INF", TCommentCheck::ccValid},
      {"timestamp:1799990000\tfile:my app.INF", "my app.INF", TCommentCheck::ccValid},
      {"file:app.INF", "app.INF", TCommentCheck::ccNoTimestamp},
      {"timestamp:1799990000\tfile:other.INF\thashed", "app.INF", TCommentCheck::ccOtherFile},
      {"timestamp:1799990000\tfile:APP.INF", "app.INF", TCommentCheck::ccOtherFile},
      {"timestamp:1799990000", "app.INF", TCommentCheck::ccOtherFile},
      {"timestamp:1799990000\tmyfile:app.INF", "app.INF", TCommentCheck::ccOtherFile},
      {"timestamp:" + day + "\tfile:app.INF", "app.INF", TCommentCheck::ccValid},
      {"timestamp:" + std::to_string(now + KTimestampTolerance + 1) + "\tfile:app.INF", "app.INF",
       TCommentCheck::ccFuture},
      {"timestamp:4102444800\tfile:app.INF", "app.INF", TCommentCheck::ccFuture},
      {"timestamp:1799990000\tfile:app.INF\texpires:1800000001", "app.INF", TCommentCheck::ccValid},
      {"timestamp:1799990000\tfile:app.INF\texpires:1800000000", "app.INF",
       TCommentCheck::ccExpired},
      {"timestamp:1000000000\tfile:app.INF\texpires:1000086400\thashed", "app.INF",
       TCommentCheck::ccExpired},
      {"timestamp:1799990000\tfile:app.INF\texpires:never", "app.INF", TCommentCheck::ccExpired},
      {"timestamp:1799990000\tfile:app.INF\texpires:", "app.INF", TCommentCheck::ccExpired},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckTrustedComment(c.Comment, c.Name, now), c.Expected) << c.Comment;
  EXPECT_EQ(TrustedField("timestamp:1\tfile:a b.INF\thashed", "file"), "a b.INF");
  EXPECT_EQ(TrustedNumber("timestamp:1\texpires:77", "expires"), 77);
}

// Product names compare with letter case, and a missing channel stands for "stable". When the
// comment names no product, the product taken from the program's name stands in, compared without
// letter case. An empty program product accepts any comment.
TEST(ReleaseBindingTest, ProductAndChannel) {
  const struct {
    std::string Comment;
    std::string Product;  // the program's; "" holds none
    std::string Channel;
    std::string AppNameProduct;
    TBindingCheck Expected;
  } cases[] = {
      {"timestamp:1\tproduct:vyn\tchannel:stable", "vyn", "stable", "", TBindingCheck::bcValid},
      {"timestamp:1\tproduct:vyn\tchannel:stable", "", "stable", "", TBindingCheck::bcValid},
      {"timestamp:1\tproduct:Vyn\tchannel:stable", "vyn", "stable", "vyn",
       TBindingCheck::bcOtherProduct},
      {"timestamp:1\tproduct:vynMail\tchannel:stable", "vyn", "stable", "vyn",
       TBindingCheck::bcOtherProduct},
      {"timestamp:1\tproduct:\tchannel:stable", "vyn", "stable", "vyn",
       TBindingCheck::bcOtherProduct},
      {"timestamp:1\tproduct:vyn\tchannel:beta", "vyn", "stable", "",
       TBindingCheck::bcOtherChannel},
      {"timestamp:1\tproduct:vyn", "vyn", "stable", "", TBindingCheck::bcValid},
      {"timestamp:1\tproduct:vyn", "vyn", "beta", "", TBindingCheck::bcOtherChannel},
      // Signed before products were named: the program's name stands for it, letter case aside.
      {"timestamp:1\tfile:a.INF", "vyn", "stable", "VYN", TBindingCheck::bcValid},
      {"timestamp:1\tfile:a.INF", "vyn", "stable", "vynMail", TBindingCheck::bcOtherProduct},
      {"timestamp:1\tfile:a.INF", "vyn", "stable", "", TBindingCheck::bcOtherProduct},
      {"timestamp:1\tfile:a.INF", "", "stable", "", TBindingCheck::bcValid},
      {"timestamp:1\tfile:a.INF", "vyn", "beta", "vyn", TBindingCheck::bcOtherChannel},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckReleaseBinding(c.Comment, c.Product, c.Channel, c.AppNameProduct), c.Expected)
        << c.Comment << " for " << c.Product << "/" << c.Channel;
  // Takes what follows the last backslash or slash.
  EXPECT_EQ(ProductOfAppName("{APP}\\vynWebBrowser"), "vynWebBrowser");
  EXPECT_EQ(ProductOfAppName("{APP}/bin/vynWebBrowser_NEW"), "vynWebBrowser_NEW");
  EXPECT_EQ(ProductOfAppName(""), "");
  // Each product and channel keeps a floor of its own.
  EXPECT_EQ(RecordProduct("product:vynMail", "", "vyn", "a.INF"), "vynMail");
  EXPECT_EQ(RecordProduct("file:a.INF", "", "vyn", "a.INF"), "vyn");
  EXPECT_EQ(RecordProduct("file:a.INF", "", "", "a.INF"), "a.INF");
  EXPECT_EQ(RecordChannel("product:vyn"), "stable");
}

// ParseUtcDate takes only the exact YYYY-MM-DD form of a real date, with no spaces. For example,
// 30 February and a month of 13 are refused.
TEST(UtcTimeTest, DatesReadAndWritten) {
  EXPECT_EQ(UtcTimeText(0), "1970-01-01 00:00 UTC");
  EXPECT_EQ(UtcTimeText(4070995200), "2099-01-02 00:00 UTC");
  EXPECT_EQ(ParseUtcDate("2099-01-02"), 4070995200);
  for (const char* bad :
       {"2099-02-30", "2099-1-02", "20990102", "2099-01-02 ", " 099-01-02", "2099-13-01", ""})
    EXPECT_FALSE(ParseUtcDate(bad)) << bad;
}

TEST(SignatureAddressTest, BesideThePathBeforeAnyQuery) {
  // Each element is an array holding one pair, so the structured binding below can name the whole
  // pair with one name.
  const std::pair<std::string, std::string> addresses[][1] = {
      {{"https://h/files/app.INF", "https://h/files/app.INF.minisig"}},
      {{"https://h/files/app.INF?v=2&x=y", "https://h/files/app.INF.minisig?v=2&x=y"}},
      {{"http://h:8080/app.INF#top", "http://h:8080/app.INF.minisig#top"}},
      {{"ftp://h/dir/app.INF", "ftp://h/dir/app.INF.minisig"}},
      {{"/srv/updates/app.INF", "/srv/updates/app.INF.minisig"}},
      {{"/srv/what?/app.INF", "/srv/what?/app.INF.minisig"}},
  };
  for (const auto& [address] : addresses)
    EXPECT_EQ(SignatureAddress(address.first), address.second);
  EXPECT_EQ(SignedFileName("https://h/files/app.INF?v=2"), "app.INF");
  EXPECT_EQ(SignedFileName("https://h/app.INF#x"), "app.INF");
  EXPECT_EQ(SignedFileName("/srv/updates/app.INF"), "app.INF");
  EXPECT_EQ(SignedFileName("C:\\updates\\app.INF"), "app.INF");
}

// A legacy signature covers the file itself, which its check must hold in memory.
TEST_F(TrustTest, ALegacySignatureOfALargeFileIsRefusedUnread) {
  // One byte over the limit: a legacy check has to hold the whole file in memory, so it refuses
  // the file before reading it, unless the caller passes a larger limit as the fourth argument.
  WriteFileText(FFile, std::string(KMaxLegacySignedSize + 1, 'x'));
  test::MinisignSign(FKeys, FFile, "", true);
  const std::string signature = ReadFileText(FFile + ".minisig");
  EXPECT_EQ(CheckSignature(Key(), signature, FFile), TSignatureCheck::scTooLarge);
  EXPECT_EQ(CheckSignature(Key(), signature, FFile, KMaxLegacySignedSize + 1),
            TSignatureCheck::scValid);
  // Pre-hashed, any size streams through.
  test::MinisignSign(FKeys, FFile);
  EXPECT_EQ(CheckSignature(Key(), ReadFileText(FFile + ".minisig"), FFile),
            TSignatureCheck::scValid);
}

namespace {

// The text of a minisign secret key file: the key of `plainKeyText` (made by minisign -G -W)
// encrypted with `password` as minisign encrypts it, under libsodium's cheap interactive limits
// (minisign's own take a gigabyte and many seconds) and the given ones when not 0.
std::string EncryptedKeyText(const std::string& plainKeyText, const std::string& password,
                             std::uint64_t memLimit = 0) {
  // Takes the second line of the key text, the base64 of the key bytes; the first line is the
  // untrusted comment.
  const std::string line = plainKeyText.substr(
      plainKeyText.find('\n') + 1,
      plainKeyText.find('\n', plainKeyText.find('\n') + 1) - plainKeyText.find('\n') - 1);
  std::vector<std::uint8_t> bytes = *DecodeBase64(line);
  const std::uint64_t ops = crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_INTERACTIVE;
  const std::uint64_t mem =
      memLimit ? memLimit : crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_INTERACTIVE;
  // Marks the key as encrypted. The 32 random bytes from offset 6 are the salt that scrypt is
  // given below, and the two limits follow as little-endian 64-bit numbers at 38 and 46.
  bytes[2] = 'S';
  bytes[3] = 'c';
  randombytes_buf(bytes.data() + 6, 32);
  for (int i = 0; i < 8; ++i) {
    bytes[38 + i] = static_cast<std::uint8_t>(ops >> (8 * i));
    bytes[46 + i] = static_cast<std::uint8_t>(mem >> (8 * i));
  }
  // The checksum covers the first two bytes and the 72 bytes from offset 54, and is written right
  // after them at 126. The 104 bytes XORed below are those 72 bytes plus this checksum.
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, 32);
  crypto_generichash_update(&state, bytes.data(), 2);
  crypto_generichash_update(&state, bytes.data() + 54, 8 + 64);
  crypto_generichash_final(&state, bytes.data() + 126, 32);
  std::vector<std::uint8_t> stream(104);
  // A custom limit skips the derivation and leaves the stream all zeros: such a key is built only
  // to be refused on cost, before any derivation is tried.
  if (memLimit == 0 &&
      crypto_pwhash_scryptsalsa208sha256(stream.data(), stream.size(), password.data(),
                                         password.size(), bytes.data() + 6, ops, mem) != 0)
    throw std::runtime_error("scrypt failed");
  for (std::size_t i = 0; i < stream.size(); ++i) bytes[54 + i] ^= stream[i];
  return "untrusted comment: minisign encrypted secret key\n" +
         EncodeBase64(bytes.data(), bytes.size()) + "\n";
}

}  // namespace

// Secret keys as minisign writes them, plain and encrypted; what they sign, minisign -V takes.
TEST_F(TrustTest, SecretKeysSignWhatMinisignAccepts) {
  const std::string plain = ReadFileText(FKeys.SecretKeyFile);
  // The password contains spaces, so it is passed through to minisign and the reader as one
  // argument.
  const std::string encrypted = EncryptedKeyText(plain, "mot de passe");
  WriteFileText(FDir + "/encrypted.key", encrypted);
  // minisign itself opens the encrypted key with its password: the format is its own.
  test::MinisignSignWithPassword(FDir + "/encrypted.key", FFile, "mot de passe");
  EXPECT_TRUE(test::MinisignVerifies(FKeys.PublicKeyFile, FFile));

  EXPECT_FALSE(MinisignSecretKeyEncrypted(plain));
  EXPECT_TRUE(MinisignSecretKeyEncrypted(encrypted));
  // A plain key needs no password; both forms must read back to the same key id as the public key.
  for (const auto& [text, password] :
       {std::pair{plain, std::string()}, std::pair{encrypted, std::string("mot de passe")}}) {
    SCOPED_TRACE(password);
    TMinisignSecretKey key;
    ASSERT_EQ(ReadMinisignSecretKey(text, password, key), TSecretKeyRead::skRead);
    EXPECT_EQ(key.KeyId, Key().KeyId);
    // Removes the signature from the previous round, so minisign checks only the one written
    // below.
    std::filesystem::remove(FFile + ".minisig");
    const std::string comment = "timestamp:1800000000\tfile:update.inf\thashed";
    const auto signature = MinisignSignatureText(key, FFile, comment);
    ASSERT_TRUE(signature);
    WriteFileText(FFile + ".minisig", *signature);
    EXPECT_TRUE(test::MinisignVerifies(FKeys.PublicKeyFile, FFile));
    const auto parsed = ParseMinisignSignature(*signature);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->TrustedComment, comment);
    EXPECT_EQ(CheckSignature(Key(), *parsed, FFile), TSignatureCheck::scValid);
  }
  TMinisignSecretKey key;
  // A default key and a missing file give no signature text.
  EXPECT_FALSE(MinisignSignatureText(key, FDir + "/missing", "timestamp:1"));
}

TEST_F(TrustTest, SecretKeysThatCannotBeOpenedAreRefused) {
  const std::string plain = ReadFileText(FKeys.SecretKeyFile);
  std::string damaged = plain;
  // The change lands in the encoded key bytes near their end, so the stored checksum no longer
  // matches. The reader reports this the same way as a wrong password.
  damaged[damaged.size() - 20] = damaged[damaged.size() - 20] == 'A' ? 'B' : 'A';
  const struct {
    const char* Name;
    std::string Text;
    std::string Password;
    TSecretKeyRead Expected;
  } cases[] = {
      {"a wrong password", EncryptedKeyText(plain, "right"), "wrong",
       TSecretKeyRead::skWrongPassword},
      {"no password", EncryptedKeyText(plain, "right"), "", TSecretKeyRead::skWrongPassword},
      {"a damaged key", damaged, "", TSecretKeyRead::skWrongPassword},
      {"a public key", ReadFileText(FKeys.PublicKeyFile), "", TSecretKeyRead::skMalformed},
      {"a signature", (test::MinisignSign(FKeys, FFile), ReadFileText(FFile + ".minisig")), "",
       TSecretKeyRead::skMalformed},
      {"nothing", "", "", TSecretKeyRead::skMalformed},
      {"a derivation asking for 64 GiB", EncryptedKeyText(plain, "right", std::uint64_t{64} << 30),
       "right", TSecretKeyRead::skTooCostly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMinisignSecretKey key;
    EXPECT_EQ(ReadMinisignSecretKey(c.Text, c.Password, key), c.Expected);
  }
}

// Two pieces fed one after the other must give the digest of "abc" as a whole, the same as the
// file and text helpers give.
TEST(Sha256Test, DigestOfPiecesFilesAndComparison) {
  TSha256 hash;
  hash.Update("a", 1);
  hash.Update("bc", 2);
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(hash.HexDigest(), abc);

  test::TIsolatedEnvironment environment;
  WriteFileText(environment.Root() + "/abc", "abc");
  EXPECT_EQ(Sha256OfFile(environment.Root() + "/abc"), abc);
  EXPECT_FALSE(Sha256OfFile(environment.Root() + "/missing"));
  EXPECT_EQ(Sha256OfText("abc"), abc);

  std::string upper = abc;
  // Sha256Matches ignores letter case, but a digest that is shorter or empty never matches.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(Sha256Matches(upper, abc));
  EXPECT_FALSE(Sha256Matches(abc.substr(1), abc));
  EXPECT_FALSE(Sha256Matches("", abc));
}

}  // namespace
}  // namespace vyn
