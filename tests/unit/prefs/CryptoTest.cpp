#include <gtest/gtest.h>

#include "engine/crypto/Crypto.h"

namespace crypto = engine::crypto;

namespace {

crypto::Bytes hex(std::string_view text) { return crypto::hexDecode(text).value(); }

template <std::size_t N>
std::array<std::uint8_t, N> hexArray(std::string_view text) {
  const auto bytes = hex(text);
  std::array<std::uint8_t, N> out{};
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return out;
}

// The CBC-AES256 example of NIST SP 800-38A (F.2.5).
const auto kNistKey = hexArray<32>("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const auto kNistIv = hexArray<16>("000102030405060708090a0b0c0d0e0f");
const auto kNistPlain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
const auto kNistCipher = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");

}  // namespace

TEST(Md5, IsTheDigestInUpperCaseHexTwoDigitsPerByte) {
  const struct {
    std::string_view text, digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},               // RFC 1321
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},            // RFC 1321
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"}, // RFC 1321
      {"ZLATO", "626B0A91D5027095A116E68597A49C70"},          // printf ZLATO | md5sum
  };
  for (const auto& c : cases) EXPECT_EQ(crypto::md5Hex(c.text), c.digest) << c.text;
}

TEST(Base64, WritesAndReadsTheStandardVectors) {
  // RFC 4648, section 10.
  const struct {
    std::string_view plain, encoded;
  } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::base64Encode(crypto::asBytes(c.plain)), c.encoded);
    const auto decoded = crypto::base64Decode(c.encoded);
    ASSERT_TRUE(decoded) << c.encoded;
    EXPECT_EQ(crypto::asText(*decoded), c.plain);
  }
  // No line breaks however long the input.
  EXPECT_EQ(crypto::base64Encode(crypto::Bytes(300, 0xFF)).find('\n'), std::string::npos);
}

TEST(Base64, RefusesWhatItWouldNeverWrite) {
  const std::string_view cases[] = {
      "Zg",        // fill missing
      "Zg=",       // short
      "Zm9v\n",    // line break
      "Zm 9v",     // space
      "Zm9v Zm9v", // space between blocks
      "Zg==Zm9v",  // fill in the middle
      "Z===",      // too much fill
      "====",      // nothing but fill
      "Zh==",      // stray bits in the last digit
      "Zm9=",      // stray bits in the last digit
      "-_8=",      // URL alphabet
      "Zm9v!A==",  // not an alphabet character
  };
  for (const auto text : cases) EXPECT_FALSE(crypto::base64Decode(text)) << '"' << text << '"';
}

TEST(Hex, ReadsEitherCaseAndRefusesAnythingElse) {
  EXPECT_EQ(crypto::hexDecode("00aBfF"), (crypto::Bytes{0x00, 0xAB, 0xFF}));
  EXPECT_EQ(crypto::hexEncode(crypto::Bytes{0x00, 0xAB, 0xFF}), "00ABFF");
  EXPECT_FALSE(crypto::hexDecode("abc"));
  EXPECT_FALSE(crypto::hexDecode("zz"));
  EXPECT_FALSE(crypto::hexDecode("0x12"));
}

TEST(Aes256Cbc, MatchesTheStandardExampleAndFillsWithAWholeBlock) {
  const auto cipher = crypto::aes256CbcEncrypt(kNistPlain, kNistKey, kNistIv);
  ASSERT_TRUE(cipher);
  // Whole-block input: PKCS#7 adds one full block of fill after the standard's blocks.
  ASSERT_EQ(cipher->size(), kNistPlain.size() + 16);
  EXPECT_EQ(crypto::Bytes(cipher->begin(), cipher->begin() + 32), kNistCipher);
  EXPECT_EQ(crypto::aes256CbcDecrypt(*cipher, kNistKey, kNistIv), kNistPlain);
}

TEST(Aes256Cbc, RoundTripsEveryLengthAroundTheBlockSize) {
  for (std::size_t length = 0; length <= 33; ++length) {
    const crypto::Bytes plain(length, static_cast<std::uint8_t>(length));
    const auto cipher = crypto::aes256CbcEncrypt(plain, kNistKey, kNistIv);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), (length / 16 + 1) * 16) << length;
    EXPECT_EQ(crypto::aes256CbcDecrypt(*cipher, kNistKey, kNistIv), plain) << length;
  }
}

TEST(Aes256Cbc, DecryptionRefusesBrokenCiphertexts) {
  const auto sixteenZeros = crypto::aes256CbcEncrypt(crypto::Bytes(16, 0), kNistKey, kNistIv).value();
  const crypto::Bytes firstBlockOnly(sixteenZeros.begin(), sixteenZeros.begin() + 16);  // ends in 0x00: no fill
  const crypto::Bytes cases[] = {
      {},                                                          // nothing
      crypto::Bytes(15, 1),                                        // not whole blocks
      crypto::Bytes(sixteenZeros.begin(), sixteenZeros.end() - 1), // one byte short
      firstBlockOnly,                                              // bad fill
  };
  for (const auto& cipher : cases) EXPECT_FALSE(crypto::aes256CbcDecrypt(cipher, kNistKey, kNistIv)) << cipher.size();
}

TEST(AesCbcTransform, EveryRunStartsAfreshFromTheVector) {
  crypto::AesCbcTransform encryptor(kNistKey, kNistIv, crypto::CipherDirection::Encrypt);
  crypto::AesCbcTransform decryptor(kNistKey, kNistIv, crypto::CipherDirection::Decrypt);
  const auto first = encryptor.run(kNistPlain);
  EXPECT_FALSE(decryptor.run(crypto::Bytes(15, 0)));  // a failed run leaves nothing behind
  const auto second = encryptor.run(kNistPlain);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(decryptor.run(*second), kNistPlain);
  EXPECT_EQ(decryptor.run(*first), kNistPlain);
}
