/*
 * Writes values through a SecureStore, which keeps enciphered text in a plain PreferenceStore, and
 * checks both what reads back and what the plain store is left holding. A number or string becomes
 * text, is joined by a space to the device identifier, enciphered, and stored under the MD5 digest
 * of its name. The fixture lays two stores with different identifiers over one plain store, so
 * what one writes the other can try to read. Reads have distinct outcomes: the caller's default
 * for an absent entry, zero for another device's entry, an error for one that cannot be read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <limits>

#include "engine/prefs/PreferenceStore.h"
#include "game/services/Crypt.h"
#include "game/services/SecureStore.h"
#include "game/services/StoredKeys.h"

using game::SecureStore;
namespace keys = game::keys;

namespace {

// "ZLATO" as the plain store sees it (printf ZLATO | md5sum, upper-cased).
constexpr std::string_view kZlatoDigest = "626B0A91D5027095A116E68597A49C70";

// Fixed bytes make the ciphertext the same in every run, and stores built with this pair differ
// only by their device identifier. The key runs 1, 4, 7 up to 94 and the vector 200 down to 185,
// so no cast loses bits.
platform::SecureStoreSettings testCipher() {
  platform::SecureStoreSettings cipher;
  for (std::size_t i = 0; i < cipher.key.size(); ++i) cipher.key[i] = static_cast<std::uint8_t>(3 * i + 1);
  for (std::size_t i = 0; i < cipher.iv.size(); ++i) cipher.iv[i] = static_cast<std::uint8_t>(200 - i);
  return cipher;
}

class SecureStoreTest : public ::testing::Test {
 protected:
  // Goes round the SecureStore: digests the name, then takes the text exactly as the plain store
  // holds it. Angle brackets are not Base64 characters, so the fallback cannot be mistaken for
  // ciphertext.
  std::string raw(std::string_view key) const { return plain.getString(*SecureStore::PlainKey(key), "<absent>"); }

  // Must stay declared before the two stores: members are initialised in declaration order, and
  // both stores are built on this one. GoogleTest makes a new fixture for each test, so it starts
  // out empty.
  engine::PreferenceStore plain = engine::PreferenceStore::inMemory().value();
  SecureStore device = SecureStore(plain, "device-A", testCipher());
  // The same plain store carried to another device.
  SecureStore otherDevice = SecureStore(plain, "device-B", testCipher());
};

}  // namespace

// An absent entry is a successful read, which is why value() can be taken without a check.
TEST_F(SecureStoreTest, AnAbsentKeyReadsExactlyTheCallersDefault) {
  EXPECT_EQ(device.TryGetString("TrenutniBrod", "Etruscan").value(), "Etruscan");
  EXPECT_EQ(device.TryGetInt("NIVO", 1).value(), 1);
  EXPECT_EQ(device.TryGetFloat("LongRangeRange", 150).value(), 150.0f);
  EXPECT_EQ(device.TryGetString("UserNameId", "").value(), "");
}

TEST_F(SecureStoreTest, ValuesReadBackAsWritten) {
  // INT_MAX and INT_MIN are the ends of the range the text form must carry. The default 99 is not
  // among the written values, so a read that fell back to it would fail here.
  for (const int value : {1500, 0, -7, INT_MAX, INT_MIN}) {
    ASSERT_TRUE(device.SetInt("ZLATO", value));
    EXPECT_EQ(device.TryGetInt("ZLATO", 99).value(), value);
  }
  // Exact comparison holds because seven significant digits are enough to give these floats back.
  // It would not hold for 12345678.0f, whose text 1.234568E+07 reads as 12345680.
  for (const float value : {-6.4f, 20.0f, 0.1f, 1234567.0f, 1.0e-5f}) {
    ASSERT_TRUE(device.SetFloat("LongRangeRof", value));
    EXPECT_EQ(device.TryGetFloat("LongRangeRof", 99).value(), value) << value;
  }
  for (const std::string value : {"Etruscan", "Otkljucan", "", "čamac"}) {
    ASSERT_TRUE(device.SetString("TrenutniBrod", value));
    EXPECT_EQ(device.TryGetString("TrenutniBrod", "default").value(), value);
  }
}

// The space is what parts the value from the identifier. "A B device-A" is therefore taken as the
// value A followed by something that is not device-A, and the entry reads like another device's.
TEST_F(SecureStoreTest, AStringHoldingASpaceReadsBackAsZero) {
  ASSERT_TRUE(device.SetString("IME", "A B"));
  EXPECT_EQ(device.TryGetString("IME", "default").value(), "0");
}

TEST_F(SecureStoreTest, FloatsAreGeneralTextOfSevenSignificantDigits) {
  const struct {
    float value;
    std::string_view text;
  } cases[] = {{-6.4f, "-6.4"},         {20.0f, "20"},       {0.1f, "0.1"},     {1234567.0f, "1234567"},
               {12345678.0f, "1.234568E+07"}, {1.0e-5f, "1E-05"}, {-0.0f, "-0"}, {3.5f, "3.5"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SecureStore::FloatText(c.value), c.text);
    char printed[32];
    // The C library's %.7G is a second reference for the expected text. It turns to exponent form
    // when the decimal exponent is below -4 or at least 7: 1234567 has exponent 6 and stays plain,
    // while 12345678 has 7 and is rounded to 1.234568E+07.
    std::snprintf(printed, sizeof printed, "%.7G", static_cast<double>(c.value));
    EXPECT_EQ(SecureStore::FloatText(c.value), printed);
    ASSERT_TRUE(device.SetFloat("F", c.value));
    // Deciphers the stored text itself, since a read through TryGetFloat would show only that the
    // number survived, not how it was written.
    EXPECT_EQ(device.odmuljaj(raw("F")).value(), c.text);
  }
}

TEST_F(SecureStoreTest, AnEntryLivesUnderTheUpperCaseDigestOfItsExactName) {
  ASSERT_TRUE(device.SetInt("ZLATO", 1500));
  EXPECT_TRUE(plain.hasKey(kZlatoDigest));
  EXPECT_FALSE(plain.hasKey("ZLATO"));
  // Names differ in case: two entries.
  EXPECT_EQ(device.TryGetInt("zlato", 7).value(), 7);
  ASSERT_TRUE(device.SetInt("zlato", 3));
  EXPECT_EQ(device.TryGetInt("ZLATO", 7).value(), 1500);
  // Exactly two entries also means that the store keeps no extra records of its own beside the
  // values.
  EXPECT_EQ(plain.entries().value().size(), 2u);
}

TEST_F(SecureStoreTest, AnotherDevicesEntryReadsZeroNotTheDefault) {
  ASSERT_TRUE(device.SetInt("ZLATO", 1500));
  ASSERT_TRUE(device.SetFloat("SpeedUpgrade", 24.5f));
  ASSERT_TRUE(device.SetString("TrenutniBrod", "nina"));
  ASSERT_TRUE(device.SetString("nina", "Otkljucan"));

  EXPECT_EQ(otherDevice.TryGetInt("ZLATO", 42).value(), 0);
  EXPECT_EQ(otherDevice.TryGetFloat("SpeedUpgrade", 20).value(), 0.0f);
  EXPECT_EQ(otherDevice.TryGetString("TrenutniBrod", "Etruscan").value(), "0");
  // The ownership key reads the entry written above under the ship's own name. An absent entry
  // would have given the default "Zakljucan", so "0" shows that the entry was found and not
  // accepted for this device.
  EXPECT_EQ(otherDevice.Get(keys::shipOwnership("nina")), "0");  // locked there
  EXPECT_EQ(device.TryGetInt("ZLATO", 42).value(), 1500);
}

// Key and vector are fixed and nothing random is mixed in, so equal text under one identifier
// gives equal ciphertext. The identifier is enciphered along with the value, which is why the
// other device's text for 1500 differs.
TEST_F(SecureStoreTest, TheSameValueIsStoredAsTheSameText) {
  ASSERT_TRUE(device.SetInt("ZLATO", 1500));
  const auto first = raw("ZLATO");
  ASSERT_TRUE(device.SetInt("ZLATO", 1500));
  EXPECT_EQ(raw("ZLATO"), first);
  EXPECT_EQ(device.zamuljaj("1500"), first);
  EXPECT_NE(otherDevice.zamuljaj("1500"), first);
  EXPECT_NE(device.zamuljaj("1501"), first);
}

TEST_F(SecureStoreTest, AnAlteredEntryIsAnErrorAndIsLeftAsItWas) {
  // Enciphered directly with the right key and vector, so it deciphers well and fails only because
  // no identifier follows the value.
  const auto noIdentifier = game::Crypt(testCipher()).Encrypt("1500").value();
  // "1500 device-A" is 13 bytes, which fill one padded block of 16 and make 24 Base64 characters.
  // Cutting four of them below leaves 13 bytes, less than a block, so no key could decipher it.
  const auto otherKey = SecureStore(plain, "device-A", platform::SecureStoreSettings{}).zamuljaj("1500").value();
  const std::string altered[] = {
      "not Base64!",
      "AAAA",              // Base64, but no whole block
      noIdentifier,        // deciphers to a text without a space
      otherKey.substr(4),  // a cut ciphertext
      "",                  // nothing at all
  };
  for (const auto& stored : altered) {
    // Written straight to the plain store, because SetInt would encipher the text and make it
    // valid.
    ASSERT_TRUE(plain.setString(kZlatoDigest, stored));
    EXPECT_FALSE(device.TryGetInt("ZLATO", 5)) << stored;
    EXPECT_FALSE(device.TryGetString("ZLATO", "d")) << stored;
    EXPECT_FALSE(device.odmuljaj(stored)) << stored;
    // The plain readers keep going with the default.
    EXPECT_EQ(device.GetInt("ZLATO", 5), 5);
    // A failed read must not repair, overwrite or remove the entry, or what it held would be lost.
    EXPECT_EQ(raw("ZLATO"), stored);
  }
  ASSERT_TRUE(plain.setInt(kZlatoDigest, 1500));  // an entry that is no text at all
  EXPECT_FALSE(device.TryGetInt("ZLATO", 5));
  EXPECT_EQ(plain.getInt(kZlatoDigest, 0), 1500);
}

// Reads remember what they deciphered; whatever the entry becomes behind the store's back
// between two reads (another device's value, a tampered one, a new one), the next read sees it.
TEST_F(SecureStoreTest, ARepeatedReadSeesEveryChangeOfTheStoredEntry) {
  ASSERT_TRUE(device.SetInt("ZLATO", 1500));
  // Read twice so that the second read can be answered from memory before the entry is changed
  // below.
  ASSERT_EQ(device.TryGetInt("ZLATO", 5).value(), 1500);
  ASSERT_EQ(device.TryGetInt("ZLATO", 5).value(), 1500);

  // The new ciphertext goes in through the plain store, so the device's store is never told. Only
  // a comparison with the text now stored can show that the remembered 1500 is out of date.
  ASSERT_TRUE(plain.setString(kZlatoDigest, *device.zamuljaj("2000")));
  EXPECT_EQ(device.TryGetInt("ZLATO", 5).value(), 2000);
  ASSERT_TRUE(plain.setString(kZlatoDigest, *otherDevice.zamuljaj("3000")));
  EXPECT_EQ(device.TryGetInt("ZLATO", 5).value(), 0) << "another device's value";
  ASSERT_TRUE(plain.setString(kZlatoDigest, "not Base64!"));
  EXPECT_FALSE(device.TryGetInt("ZLATO", 5));
  // The number is the one remembered earlier, but the identifier differs and so does the
  // ciphertext. The old answer of 1500 must not be given for it.
  ASSERT_TRUE(otherDevice.SetInt("ZLATO", 1500));
  EXPECT_EQ(device.TryGetInt("ZLATO", 5).value(), 0);
  ASSERT_TRUE(device.SetInt("ZLATO", 1500));
  EXPECT_EQ(device.TryGetInt("ZLATO", 5).value(), 1500);

  // Stores that share what they remember, for this device and another, each read their own.
  game::SecureReadMemory memory;
  SecureStore mine = SecureStore(plain, "device-A", testCipher());
  SecureStore theirs = SecureStore(plain, "device-B", testCipher());
  // The memory is declared before both stores and is therefore destroyed after them.
  mine.rememberIn(memory);
  theirs.rememberIn(memory);
  // The first round fills the shared memory and the second can be answered from it. The entry is
  // device-A's, so an answer remembered without regard to the identifier would give one store the
  // other's result.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(mine.TryGetInt("ZLATO", 5).value(), 1500);
    EXPECT_EQ(theirs.TryGetInt("ZLATO", 5).value(), 0);
  }
}

// These entries belong to this device and decipher well, yet a text that does not parse is an
// error, neither zero nor the default. The whole text must fit: "6.4" is not cut to 6, and
// 99999999999 does not wrap round past INT_MAX, 2147483647.
TEST_F(SecureStoreTest, ANumberReadOfTextThatIsNoSuchNumberIsAnError) {
  ASSERT_TRUE(device.SetFloat("LongRangeRof", 6.4f));
  EXPECT_FALSE(device.TryGetInt("LongRangeRof", 0));  // an integer read of a float text
  ASSERT_TRUE(device.SetString("ZLATO", "lots"));
  EXPECT_FALSE(device.TryGetInt("ZLATO", 0));
  EXPECT_FALSE(device.TryGetFloat("ZLATO", 0));
  ASSERT_TRUE(device.SetString("ZLATO", "99999999999"));
  EXPECT_FALSE(device.TryGetInt("ZLATO", 0));         // beyond 32 bits
  ASSERT_TRUE(device.SetInt("NIVO", 12));
  EXPECT_EQ(device.TryGetFloat("NIVO", 0).value(), 12.0f);  // an integer text is a number too
}

TEST_F(SecureStoreTest, AFreshStoreReadsEveryCatalogueKeyAsItsDefault) {
  for (const auto& entry : keys::kCatalogue) {
    std::visit(
        [&](const auto& defaultValue) {
          // Each catalogue default is a variant, so the typed key is built inside the visitor.
          // decay_t strips the const and the reference from the deduced type, leaving the value
          // type that StoredKey is given.
          const keys::StoredKey<std::decay_t<decltype(defaultValue)>> key{entry.name, entry.store, defaultValue};
          EXPECT_EQ(device.Get(key), defaultValue) << entry.name;
        },
        entry.defaultValue);
  }
  // The fresh install as the player sees it.
  EXPECT_EQ(device.Get(keys::ZLATO), 0);
  EXPECT_EQ(device.Get(keys::NIVO), 1);
  EXPECT_EQ(device.Get(keys::TrenutniBrod), "Etruscan");
  EXPECT_EQ(device.Get(keys::IME), "TAP TO ENTER YOUR NAME");
  EXPECT_EQ(device.Get(keys::shipOwnership("black_pearl")), "Zakljucan");
  EXPECT_EQ(device.Get(keys::LongRangeRofForGuns), 6.5f);
  EXPECT_EQ(device.Get(keys::LongRangeRof), -6.5f);  // each reader its own default
  EXPECT_EQ(device.Get(keys::ShortRangeRofForGuns), 3.5f);
  EXPECT_EQ(device.Get(keys::Quality), 2);
  EXPECT_EQ(device.Get(keys::periodKeys(std::chrono::year(2024) / 3 / 1).monthPoints()), 0);
  EXPECT_EQ(device.Get(keys::buttonKeys("LongRangBtn").xKey()), 9999.0f);
  EXPECT_TRUE(plain.entries().value().empty());  // reading wrote nothing
}

TEST_F(SecureStoreTest, CatalogueKeysGoToTheStoreTheyLiveIn) {
  ASSERT_TRUE(device.Set(keys::IME, "CAPTAIN"));
  ASSERT_TRUE(device.Set(keys::Tutorial, 1));
  ASSERT_TRUE(device.Set(keys::ZLATO, 1500));
  ASSERT_TRUE(device.Set(keys::AIM_SENSITIVITY, 1.5f));

  // Read from the plain store under the readable name: had Set sent the value through the cipher,
  // the fallback would come back instead.
  EXPECT_EQ(plain.getString("IME", ""), "CAPTAIN");
  EXPECT_EQ(plain.getInt("Tutorial", 0), 1);
  EXPECT_FALSE(plain.hasKey("ZLATO"));
  EXPECT_TRUE(plain.hasKey(kZlatoDigest));
  EXPECT_EQ(device.Get(keys::ZLATO), 1500);
  EXPECT_EQ(device.Get(keys::AIM_SENSITIVITY), 1.5f);
  EXPECT_EQ(device.Get(keys::IME), "CAPTAIN");
  // Both readers of a key with two defaults see what was written.
  ASSERT_TRUE(device.Set(keys::LongRangeRof, -5.5f));
  EXPECT_EQ(device.Get(keys::LongRangeRofForGuns), -5.5f);
}

TEST_F(SecureStoreTest, FloatsAreNumbersNeverNaNOrInfinity) {
  ASSERT_TRUE(device.SetFloat("SpeedUpgrade", 24.5f));
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    // A refused write must leave the earlier entry alone, so 24.5 still reads back after each
    // attempt.
    EXPECT_FALSE(device.SetFloat("SpeedUpgrade", bad)) << bad;
    EXPECT_EQ(device.TryGetFloat("SpeedUpgrade", 0).value(), 24.5f);
  }
  // Common library parsers accept the words for NaN and infinity, so they have to be refused by
  // design. 1e39 is ordinary digits but lies above the largest float, about 3.4e38.
  for (const char* text : {"nan", "NAN", "inf", "-inf", "infinity", "1e39"}) EXPECT_FALSE(SecureStore::ParseFloat(text)) << text;
  // One stored before the store refused them reads as no number: the game takes its default.
  ASSERT_TRUE(device.SetString("SpeedUpgrade", "nan"));
  EXPECT_FALSE(device.TryGetFloat("SpeedUpgrade", 20));
  EXPECT_EQ(device.GetFloat("SpeedUpgrade", 20), 20.0f);
}

TEST(SecureStoreDeviceId, AnIdentifierIsNormalisedSoThatItHoldsNoSpace) {
  struct Case {
    std::string raw, normal;
  };
  // Whitespace and control characters are trimmed at the ends, and a run of them inside becomes
  // one underscore, so "a \t\r\n b" gives a_b. Normal forms pass unchanged. The literal is split
  // after \x01 because the c of "ctl" would otherwise be read as a further hex digit.
  const Case cases[] = {
      {"3f9c2a7d41e8", "3f9c2a7d41e8"},  {"device-A", "device-A"},      {"my device", "my_device"},
      {"  padded\n", "padded"},           {"a \t\r\n b", "a_b"},          {"tab\tand\x01" "ctl", "tab_and_ctl"},
      {"already_normal", "already_normal"},
  };
  for (const Case& c : cases) EXPECT_EQ(SecureStore::NormalDeviceId(c.raw), c.normal) << c.raw;
}

// The gold of a device whose identifier holds a space reads back; so do entries written by
// a build that used the normalised form, and entries written before with the raw one.
TEST(SecureStoreDeviceId, AnIdentifierWithASpaceKeepsItsValues) {
  engine::PreferenceStore plain = engine::PreferenceStore::inMemory().value();
  // The constructor normalises the identifier, so the entry written next holds "1500 my_device"
  // and a store opened as my_device can read it.
  SecureStore spaced(plain, "my device", testCipher());
  ASSERT_TRUE(spaced.SetInt("ZLATO", 1500));
  EXPECT_EQ(spaced.TryGetInt("ZLATO", 0).value(), 1500);
  EXPECT_EQ(SecureStore(plain, "my_device", testCipher()).TryGetInt("ZLATO", 0).value(), 1500);

  // Written as "1500 my device" before identifiers were normalised.
  const auto old = game::Crypt(testCipher()).Encrypt("700 my device");
  ASSERT_TRUE(old);
  ASSERT_TRUE(plain.setString(*SecureStore::PlainKey("NIVO"), *old));
  // The old text ends in the raw identifier, not in my_device, so a read has to accept both forms
  // or this value would turn into 0.
  EXPECT_EQ(spaced.TryGetInt("NIVO", 1).value(), 700);
  EXPECT_EQ(SecureStore(plain, "other device", testCipher()).TryGetInt("ZLATO", 1).value(), 0);
}

TEST(Crypt, IsAes256CbcUnderTheSettingsKeyAndVector) {
  // NIST SP 800-38A, CBC-AES256 F.2.5, first block.
  const auto key = engine::crypto::hexDecode("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4").value();
  const auto iv = engine::crypto::hexDecode("000102030405060708090a0b0c0d0e0f").value();
  platform::SecureStoreSettings settings;
  std::copy(key.begin(), key.end(), settings.key.begin());
  std::copy(iv.begin(), iv.end(), settings.iv.begin());
  game::Crypt crypt(settings);

  const auto plain = engine::crypto::hexDecode("6bc1bee22e409f96e93d7e117393172a").value();
  const auto cipher = crypt.Encrypt(engine::crypto::ByteView(plain));
  ASSERT_TRUE(cipher);
  // Only the first block belongs to the published vector; what follows it is padding. In CBC the
  // vector is mixed into the first block, so this one comparison covers key and vector together.
  EXPECT_EQ(engine::crypto::hexEncode(engine::crypto::ByteView(cipher->data(), 16)), "F58C4C04D6E5F1BA779EABFB5F7BFBD6");
  EXPECT_EQ(crypt.Decrypt(engine::crypto::ByteView(*cipher)), plain);

  // The string_view overload works in Base64 text, while the ByteView one above takes and gives
  // raw bytes. The argument's type chooses between them.
  const auto text = crypt.Encrypt(std::string_view("1500 device-A"));
  ASSERT_TRUE(text);
  EXPECT_EQ(crypt.Decrypt(*text), "1500 device-A");
  EXPECT_FALSE(crypt.Decrypt(std::string_view("not Base64!")));
  EXPECT_EQ(game::Crypt::GenerateMD5("ZLATO"), kZlatoDigest);
}
