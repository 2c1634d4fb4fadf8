/*
 * Checks how JSON text becomes the platform's settings and which file that text is taken from. The
 * first tests hand text straight to parseSettings with a label that its errors must repeat; the
 * later ones call loadSettings on files in a temporary directory, with an environment built by the
 * test, so the real user's configuration plays no part. Throughout, a value left out takes its
 * default, while a value of the wrong form is an error.
 */
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "unit/prefs/Support.h"

using prefs_test::environment;

namespace {

// The first half uses upper-case hex letters and the second half lower-case, so decoding has to
// accept both. The 64 digits make the 32 bytes of the key, and the 32 digits of the vector make
// 16.
constexpr std::string_view kKeyHex = "00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";
constexpr std::string_view kIvHex = "0F0E0D0C0B0A09080706050403020100";

// Both values are pasted in without JSON escaping, so pass only text that needs none, such as hex
// digits.
std::string settingsJson(std::string_view key, std::string_view iv) {
  return R"({"secure_store": {"key": ")" + std::string(key) + R"(", "iv": ")" + std::string(iv) + R"("}})";
}

// The four-iterator form of std::equal compares the lengths too, so a shorter decoded value gives
// false and is not read past its end.
bool sameBytes(const auto& array, std::string_view hex) {
  const auto bytes = engine::crypto::hexDecode(hex).value();
  return std::equal(array.begin(), array.end(), bytes.begin(), bytes.end());
}

}  // namespace

TEST(Settings, AFileSaysOnlyWhatItChanges) {
  const auto both = platform::parseSettings(settingsJson(kKeyHex, kIvHex), "test");
  ASSERT_TRUE(both) << both.error().message;
  EXPECT_TRUE(sameBytes(both->secureStore.key, kKeyHex));
  EXPECT_TRUE(sameBytes(both->secureStore.iv, kIvHex));

  // Key and vector are set independently: naming the key alone must not clear the vector or demand
  // one.
  const auto keyOnly = platform::parseSettings(R"({"secure_store": {"key": ")" + std::string(kKeyHex) + R"("}})", "t");
  ASSERT_TRUE(keyOnly) << keyOnly.error().message;
  EXPECT_EQ(keyOnly->secureStore.iv, platform::defaultSecureStoreIv());

  // Keys this build does not know yet are left alone.
  const auto empty = platform::parseSettings(R"({"relay": {"address": "10.0.0.1"}, "secure_store": {}})", "t");
  // An unknown section is no error, and an empty known one changes nothing.
  ASSERT_TRUE(empty) << empty.error().message;
  EXPECT_EQ(empty->secureStore.key, platform::defaultSecureStoreKey());
  EXPECT_EQ(empty->secureStore.iv, platform::defaultSecureStoreIv());
}

TEST(Settings, NetworkAndWindowKeys) {
  const auto s = platform::parseSettings(
      R"({"network": {"relay": "10.0.0.5:7350", "lan_play": true},
          "window": {"width": 1920, "height": 1080, "fullscreen": true}})",
      "t");
  ASSERT_TRUE(s) << s.error().message;
  EXPECT_EQ(s->network.relay, "10.0.0.5:7350");
  // The JSON does not name embedded_relay_port, so this is its default. It is not taken from the
  // relay address, which merely ends in the same number.
  EXPECT_EQ(s->network.embeddedRelayPort, 7350);
  EXPECT_TRUE(s->network.lanPlay);
  EXPECT_FALSE(s->network.relayKey) << "no key named: the relay is trusted on first use";
  // Each pair of digits makes one byte, so 64 times the letter a gives 32 bytes of 0xAA.
  const auto pinned = platform::parseSettings(R"({"network": {"relay_key": ")" + std::string(64, 'a') + R"("}})", "t");
  ASSERT_TRUE(pinned) << pinned.error().message;
  // The key is optional, so its presence is asserted before it is dereferenced below.
  ASSERT_TRUE(pinned->network.relayKey);
  EXPECT_EQ((*pinned->network.relayKey)[0], 0xAA);
  EXPECT_EQ(s->window.width, 1920);
  EXPECT_EQ(s->window.height, 1080);
  EXPECT_TRUE(s->window.fullscreen);
  // An empty object is valid and yields the defaults, which the expectations on this result pin
  // down. Changing a default in the settings means changing it here too.
  const auto none = platform::parseSettings("{}", "t");
  EXPECT_EQ(none->network.relay, "") << "no relay named: the game runs its own";
  EXPECT_FALSE(none->network.lanPlay) << "the game's own relay is for this machine only";
  EXPECT_EQ(none->network.backend, "") << "no backend named: the game runs its own";
  EXPECT_EQ(none->network.embeddedBackendPort, 7352);
  const auto shared = platform::parseSettings(R"({"network": {"backend": "boards.example:7352"}})", "t");
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->network.backend, "boards.example:7352");
  EXPECT_EQ(none->window.width, 1280);
  EXPECT_EQ(none->teamBattle.players, 6);
  EXPECT_EQ(none->teamBattle.fillStepSeconds, 0) << "the game's own random fill step";
  // Both values differ from the defaults of 6 and 0, so the expectations below cannot pass unless
  // the section is read.
  const auto team = platform::parseSettings(R"({"team_battle": {"players": 4, "fill_step_seconds": 2}})", "t");
  ASSERT_TRUE(team) << team.error().message;
  EXPECT_EQ(team->teamBattle.players, 4);
  EXPECT_EQ(team->teamBattle.fillStepSeconds, 2);
}

// Each case breaks one rule. For the key, 62 digits are too few, 66 too many, and "zz" keeps the
// length but is not hex. 70000 and 65536 lie beyond the largest port, 65535; 0.5 is a number but
// not a whole one; and 1 does not stand for true.
TEST(Settings, AValueOfTheWrongFormIsAnErrorNamingItsKey) {
  const struct {
    // Owned as std::string because some cases are built at run time and a view of them would
    // dangle. The expected messages are literals, so a view is enough there.
    std::string json;
    std::string_view says;
  } cases[] = {
      {"{", "not valid JSON"},
      {"", "not valid JSON"},
      {"[1, 2]", "must hold a JSON object"},
      {R"({"secure_store": "key"})", "secure_store must be a JSON object"},
      {settingsJson(kKeyHex.substr(2), kIvHex), "secure_store.key must be 64 hex digits"},
      {settingsJson(std::string(kKeyHex) + "00", kIvHex), "secure_store.key must be 64 hex digits"},
      {settingsJson("zz" + std::string(kKeyHex.substr(2)), kIvHex), "secure_store.key must be 64 hex digits"},
      {settingsJson(kKeyHex, kIvHex.substr(1)), "secure_store.iv must be 32 hex digits"},
      {settingsJson(kKeyHex, kKeyHex), "secure_store.iv must be 32 hex digits"},
      {R"({"secure_store": {"key": 5}})", "secure_store.key must be 64 hex digits"},
      {R"({"network": {"relay": 7}})", "network.relay must be a string"},
      {R"({"network": {"embedded_relay_port": 70000}})", "network.embedded_relay_port must be a whole number"},
      {R"({"network": {"embedded_relay_port": -1}})", "network.embedded_relay_port must be a whole number"},
      {R"({"network": {"relay_key": "abc"}})", "network.relay_key must be 64 hex digits"},
      {R"({"network": {"lan_play": "yes"}})", "network.lan_play must be true or false"},
      {R"({"network": {"backend": 7352}})", "network.backend must be a string"},
      {R"({"network": {"embedded_backend_port": 65536}})", "network.embedded_backend_port must be a whole number"},
      {R"({"window": {"width": "wide"}})", "window.width must be a whole number"},
      {R"({"window": {"fullscreen": 1}})", "window.fullscreen must be true or false"},
      {R"({"team_battle": {"players": 1}})", "team_battle.players must be a whole number from 2"},
      {R"({"team_battle": {"fill_step_seconds": 0.5}})", "team_battle.fill_step_seconds must be a whole number"},
  };
  for (const auto& c : cases) {
    // The second argument stands for the file's name. The checks look for it and for the expected
    // words anywhere in the message, so the rest of the wording may change freely.
    const auto settings = platform::parseSettings(c.json, "my.json");
    ASSERT_FALSE(settings) << c.json;
    EXPECT_NE(settings.error().message.find(c.says), std::string::npos) << settings.error().message;
    EXPECT_NE(settings.error().message.find("my.json"), std::string::npos) << settings.error().message;
  }
}

TEST(Settings, TheFileIsTheFlagsElseTheEnvironmentsElseTheConfigDirectorys) {
  prefs_test::TempDir dir;
  std::filesystem::create_directories(dir / "config" / "salvo");
  // Each of the three candidate files holds a different key, so the key that comes back tells
  // which file was read: this one kKeyHex, the flag's all a, the environment's all b.
  prefs_test::writeFile(dir / "config" / "salvo" / "salvo.json", settingsJson(kKeyHex, kIvHex));
  const auto flagFile = dir / "flag.json";
  prefs_test::writeFile(flagFile, settingsJson(std::string(64, 'a'), kIvHex));
  const auto envFile = dir / "env.json";
  prefs_test::writeFile(envFile, settingsJson(std::string(64, 'b'), kIvHex));

  const auto config = (dir / "config").string();
  // Both variables are set, so the first call has all three files to choose from and the second,
  // without a flag, has two.
  const auto all = environment({{"XDG_CONFIG_HOME", config}, {"SALVO_CONFIG", envFile.string()}});
  EXPECT_TRUE(sameBytes(platform::loadSettings(flagFile, all)->secureStore.key, std::string(64, 'a')));
  EXPECT_TRUE(sameBytes(platform::loadSettings(std::nullopt, all)->secureStore.key, std::string(64, 'b')));
  // With no file named by flag or variable, the search ends at salvo/salvo.json below
  // XDG_CONFIG_HOME.
  const auto directoryOnly = environment({{"XDG_CONFIG_HOME", config}, {"SALVO_CONFIG", ""}});
  EXPECT_TRUE(sameBytes(platform::loadSettings(std::nullopt, directoryOnly)->secureStore.key, kKeyHex));
}

// Nobody asked for this file by name, so its absence is a success, unlike that of a file named by
// flag or variable. The three environments give the config directory directly, give only a home
// directory, and give neither.
TEST(Settings, NoFileInTheConfigDirectoryMeansAllDefaults) {
  prefs_test::TempDir dir;
  for (const auto& env : {environment({{"XDG_CONFIG_HOME", dir.path().string()}}),
                          environment({{"HOME", dir.path().string()}}), environment({})}) {
    const auto settings = platform::loadSettings(std::nullopt, env);
    ASSERT_TRUE(settings) << settings.error().message;
    EXPECT_EQ(settings->secureStore.key, platform::defaultSecureStoreKey());
    EXPECT_EQ(settings->secureStore.iv, platform::defaultSecureStoreIv());
  }
}

TEST(Settings, ANamedFileThatIsMissingOrBrokenIsAnError) {
  prefs_test::TempDir dir;
  const auto missing = dir / "missing.json";
  // Holds no SALVO_CONFIG, so the outcome of the calls that use it depends on the path passed as
  // the flag alone.
  const auto noEnv = environment({{"HOME", dir.path().string()}});
  const auto fromFlag = platform::loadSettings(missing, noEnv);
  ASSERT_FALSE(fromFlag);
  // The message has to carry the full path, so that the user can tell which file was looked for.
  EXPECT_NE(fromFlag.error().message.find(missing.string()), std::string::npos) << fromFlag.error().message;
  // A file named by the variable is held to the same rule as one named by the flag: there is no
  // falling back to the config directory or the defaults.
  EXPECT_FALSE(platform::loadSettings(std::nullopt, environment({{"SALVO_CONFIG", missing.string()}})));
  EXPECT_FALSE(platform::loadSettings(dir.path(), noEnv));  // a directory is no settings file

  // A broken salvo.json in the config directory is no less an error than a named one.
  std::filesystem::create_directories(dir / "salvo");
  prefs_test::writeFile(dir / "salvo" / "salvo.json", "{ not json");
  // Only a missing file here means defaults. One that exists but does not parse must be reported,
  // or the user's settings would be dropped without a word.
  EXPECT_FALSE(platform::loadSettings(std::nullopt, environment({{"XDG_CONFIG_HOME", dir.path().string()}})));
}

TEST(Settings, TheBuildsOwnPairHasTheCipherSizes) {
  // Not all zero: a pair left unset would look like this.
  const auto key = platform::defaultSecureStoreKey();
  const auto iv = platform::defaultSecureStoreIv();
  EXPECT_NE(key, engine::crypto::AesKey{});
  EXPECT_NE(iv, engine::crypto::AesIv{});
}
