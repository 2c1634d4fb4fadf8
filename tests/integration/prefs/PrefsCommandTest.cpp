// The real salvo binary reading and writing a real prefs.db, checked from outside with
// SQLite itself and the openssl command line.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "game/services/SecureStore.h"
#include "integration/prefs/Process.h"
#include "unit/prefs/Support.h"

namespace {

// The 64 hex digits give the 32 key bytes of AES-256 and the 32 digits below give its 16-byte IV.
// The settings file, the openssl command line and the SecureStore built in the last test must use
// this same pair, or they cannot read one another's entries.
constexpr std::string_view kKeyHex = "5f2b8c0e91d4a7b36e0c1f9a2d8b7e4c3a5f6e1d0c9b8a7f6e5d4c3b2a190817";
constexpr std::string_view kIvHex = "9a8b7c6d5e4f30211203f4e5d6c7b8a9";
// "ZLATO" as the plain store sees it (printf ZLATO | md5sum, upper-cased).
constexpr std::string_view kZlatoDigest = "626B0A91D5027095A116E68597A49C70";

// Fixture around one temporary home. Each call of prefs() is a separate process, so two calls
// share nothing but the settings file and prefs.db on disk; a value that reads back has really
// been stored.
class PrefsCommand : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no test runs with an empty
  // program path.
  void SetUp() override {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    ASSERT_NE(binDir, nullptr) << "SALVO_BIN_DIR names where the salvo program is";
    salvo = (std::filesystem::path(binDir) / "salvo").string();
    prefs_test::writeFile(config, R"({"secure_store": {"key": ")" + std::string(kKeyHex) + R"(", "iv": ")" +
                                      std::string(kIvHex) + R"("}})");
  }

  // salvo --config <the test's settings> prefs ARGS..., as device `device`.
  prefs_test::ProcessResult prefs(std::vector<std::string> args, const std::string& device = "device-A") const {
    // The settings path is read anew by each run, so a test that rewrites or removes the file
    // changes what its next call sees. The caller's arguments follow "prefs" in the order given.
    std::vector<std::string> argv = {salvo, "--config", config.string(), "prefs"};
    argv.insert(argv.end(), args.begin(), args.end());
    return prefs_test::runProcess(argv, environment(device));
  }

  std::map<std::string, std::string> environment(const std::string& device) const {
    // The child gets these variables and no others. The device identifier changes independently of
    // the data directory, which lets a test open one store as two devices.
    std::map<std::string, std::string> env = {{"SALVO_DATA_DIR", (home / "data").string()},
                                              {"SALVO_DEVICE_ID", device},
                                              {"HOME", home.path().string()}};
    if (const char* path = std::getenv("PATH")) env["PATH"] = path;
    return env;
  }

  // The value column of an entry, read straight from the file.
  std::optional<std::string> storedValue(std::string_view key) const {
    // Gives nullopt both when the row is missing and when prefs.db cannot be opened. A read-only
    // open does not create the file, so checking that nothing was written leaves no trace of its
    // own.
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* select = nullptr;
      sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &select, nullptr);
      sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      // The text belongs to the statement and goes away with sqlite3_finalize, so it is copied
      // into the string first.
      if (sqlite3_step(select) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      sqlite3_finalize(select);
    }
    // Runs after a failed open as well: SQLite usually hands back a handle even then, and closing
    // a null one does nothing.
    sqlite3_close(db);
    return value;
  }

  void overwrite(std::string_view key, std::string_view value) const {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing store fails here instead of becoming a new, empty file.
    // The ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open_v2(dbFile().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?2 WHERE key = ?1", -1, &update, nullptr);
    sqlite3_bind_text(update, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(update, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    // An UPDATE that matches no row also ends in SQLITE_DONE, so the key must already be stored.
    // Callers can confirm the change with storedValue.
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(db);
  }

  std::string dbFile() const { return (home / "data" / "prefs.db").string(); }

  // Must stay declared before config, whose initialiser uses it; members are initialised in the
  // order of declaration.
  prefs_test::TempDir home;
  std::filesystem::path config = home / "salvo.json";
  std::string salvo;
};

}  // namespace

TEST_F(PrefsCommand, ASecureIntIsStoredUnderItsDigestAndDecryptsWithOpenssl) {
  const auto set = prefs({"set", "--secure", "--int", "ZLATO", "1500"});
  ASSERT_EQ(set.exitCode, 0) << set.err;

  // The row is looked up by digest, and the next check makes sure that the readable name was not
  // stored beside it.
  const auto stored = storedValue(kZlatoDigest);
  ASSERT_TRUE(stored) << "no entry under the digest of ZLATO";
  EXPECT_FALSE(storedValue("ZLATO"));
  const auto decrypted = prefs_test::runProcess(
      {"openssl", "enc", "-d", "-aes-256-cbc", "-K", std::string(kKeyHex), "-iv", std::string(kIvHex), "-a", "-A"},
      environment("device-A"), *stored + "\n");
  ASSERT_EQ(decrypted.exitCode, 0) << decrypted.err;
  // The plaintext is the value, a space and the device identifier. That ending ties an entry to
  // its device: device-B below has the same key and file, yet gets 0 with exit code 0, not an
  // error.
  EXPECT_EQ(decrypted.out, "1500 device-A");

  EXPECT_EQ(prefs({"get", "--secure", "--int", "ZLATO"}).out, "1500\n");
  // The same file on another device.
  const auto elsewhere = prefs({"get", "--secure", "--int", "ZLATO"}, "device-B");
  EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
  EXPECT_EQ(elsewhere.out, "0\n");
}

TEST_F(PrefsCommand, ValuesReadBackAsTheGameReadsThem) {
  // Each value is written and then read with the same type flag, or with none. "24.50" comes back
  // as "24.5" because the number is printed, not the typed text. "A B" comes back as 0: a space
  // also separates value from device in the plaintext. "-6.4" and "-3" show that a leading dash is
  // not taken for an option.
  const struct {
    std::vector<std::string> type;
    std::string key, value, readsAs;
  } cases[] = {
      {{"--float"}, "LongRangeRof", "-6.4", "-6.4\n"},
      {{"--float"}, "SpeedUpgrade", "24.50", "24.5\n"},
      {{"--string"}, "TrenutniBrod", "A B", "0\n"},
      {{}, "nina", "Otkljucan", "Otkljucan\n"},
      {{"--string"}, "UserNameId", "", "\n"},
      {{"--int"}, "NIVO", "-3", "-3\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> set = {"set", "--secure"}, get = {"get", "--secure"};
    // The flags go in before the key and value are appended, so the command reads set --secure
    // --float KEY VALUE.
    set.insert(set.end(), c.type.begin(), c.type.end());
    get.insert(get.end(), c.type.begin(), c.type.end());
    set.insert(set.end(), {c.key, c.value});
    get.push_back(c.key);
    const auto written = prefs(set);
    ASSERT_EQ(written.exitCode, 0) << c.key << ": " << written.err;
    const auto read = prefs(get);
    EXPECT_EQ(read.exitCode, 0) << c.key << ": " << read.err;
    EXPECT_EQ(read.out, c.readsAs) << c.key;
  }
}

TEST_F(PrefsCommand, AnAlteredEntryIsAClearErrorAndIsLeftAsItWas) {
  ASSERT_EQ(prefs({"set", "--secure", "--int", "ZLATO", "1500"}).exitCode, 0);
  // "1500 device-A" is 13 bytes, padded to one 16-byte block, which is 24 characters of Base64.
  // The first 20 characters decode to 15 bytes, one short of a block.
  const auto original = storedValue(kZlatoDigest).value();
  // Not Base64; a ciphertext cut short of its last block; three bytes of nothing.
  for (const std::string& altered : {std::string("####"), original.substr(0, 20), std::string("AAAA")}) {
    overwrite(kZlatoDigest, altered);
    const auto read = prefs({"get", "--secure", "--int", "ZLATO"});
    EXPECT_NE(read.exitCode, 0) << altered;
    // Standard output must stay empty, so that a damaged entry cannot be mistaken for a default
    // such as 0.
    EXPECT_EQ(read.out, "") << altered;
    EXPECT_NE(read.err.find("altered"), std::string::npos) << read.err;
    // The failed read must neither delete nor replace the damaged row.
    EXPECT_EQ(storedValue(kZlatoDigest), altered);
  }
}

TEST_F(PrefsCommand, AKeyNotSetReadsTheGamesDefaultOrSaysSo) {
  // Nothing has been set in this test, so these answers are defaults. A key without one ends with
  // exit code 1, unlike the 2 that the tests below expect for bad input.
  EXPECT_EQ(prefs({"get", "--secure", "--int", "NIVO"}).out, "1\n");
  EXPECT_EQ(prefs({"get", "--secure", "TrenutniBrod"}).out, "Etruscan\n");
  EXPECT_EQ(prefs({"get", "IME"}).out, "TAP TO ENTER YOUR NAME\n");
  const auto unknown = prefs({"get", "--secure", "NoSuchKey"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("NoSuchKey"), std::string::npos) << unknown.err;
}

TEST_F(PrefsCommand, PlainEntriesKeepTheirTypeAndListAsStored) {
  ASSERT_EQ(prefs({"set", "--int", "Tutorial", "1"}).exitCode, 0);
  ASSERT_EQ(prefs({"set", "IME", "CAPTAIN"}).exitCode, 0);
  ASSERT_EQ(prefs({"set", "--secure", "--int", "ZLATO", "7"}).exitCode, 0);
  EXPECT_EQ(prefs({"get", "--int", "Tutorial"}).out, "1\n");
  EXPECT_NE(prefs({"get", "--string", "Tutorial"}).exitCode, 0);  // stored as an integer

  const auto list = prefs({"list"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("IME\tstring\tCAPTAIN\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Tutorial\tinteger\t1\n"), std::string::npos) << list.out;
  // The secure integer is listed as a string because what is stored is its encrypted text. With
  // --secure the listing shows the readable name and value, and leaves out the plain entries IME
  // and Tutorial.
  EXPECT_NE(list.out.find(std::string(kZlatoDigest) + "\tstring\t"), std::string::npos) << list.out;
  EXPECT_EQ(prefs({"list", "--secure"}).out, "ZLATO\t7\n");
}

TEST_F(PrefsCommand, BadInputIsAClearErrorAndWritesNothing) {
  // The last two characters are the letter O, not zeros: the whole text has to be a number, so 15
  // must not be accepted from its start.
  const auto notInt = prefs({"set", "--secure", "--int", "ZLATO", "15OO"});
  EXPECT_EQ(notInt.exitCode, 2);
  EXPECT_FALSE(storedValue(kZlatoDigest));

  // Four hex digits are 2 bytes where 32 are needed. The message has to name the setting, so the
  // user knows what to correct.
  prefs_test::writeFile(config, R"({"secure_store": {"key": "1234"}})");
  const auto badKey = prefs({"set", "--secure", "--int", "ZLATO", "1500"});
  EXPECT_EQ(badKey.exitCode, 2);
  EXPECT_NE(badKey.err.find("secure_store.key"), std::string::npos) << badKey.err;

  std::filesystem::remove(config);
  const auto missing = prefs({"get", "--secure", "ZLATO"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find(config.string()), std::string::npos) << missing.err;
  EXPECT_FALSE(storedValue(kZlatoDigest));
}

TEST_F(PrefsCommand, AFloatThatIsNotANumberIsRefusedAndNothingWritten) {
  // A good value goes in first, so that a refused write which still cleared or replaced the entry
  // would show up at the end.
  ASSERT_EQ(prefs({"set", "--secure", "--float", "SpeedUpgrade", "24.5"}).exitCode, 0);
  const auto stored = storedValue(game::SecureStore::PlainKey("SpeedUpgrade").value());
  // 1e39 is a valid decimal but lies beyond the largest float, about 3.4e38, and would turn into
  // infinity. It is refused like the words.
  for (const char* bad : {"nan", "NaN", "inf", "infinity", "1e39"}) {
    for (bool secure : {true, false}) {
      std::vector<std::string> args = {"set", "--float", "SpeedUpgrade", bad};
      // Inserted right after "set", where the flags belong.
      if (secure) args.insert(args.begin() + 1, "--secure");
      const auto refused = prefs(args);
      EXPECT_EQ(refused.exitCode, 2) << bad;
      EXPECT_NE(refused.err.find("not a number"), std::string::npos) << refused.err;
    }
  }
  EXPECT_EQ(storedValue(game::SecureStore::PlainKey("SpeedUpgrade").value()), stored);
  // The runs without --secure would have written under the readable name, so that row is checked
  // too.
  EXPECT_FALSE(storedValue("SpeedUpgrade"));
  EXPECT_EQ(prefs({"get", "--secure", "--float", "SpeedUpgrade"}).out, "24.5\n");
}

// get and list only read: the file stays byte for byte as it was (its journal mode too),
// also when the read fails, and they work where the store cannot be written.
TEST_F(PrefsCommand, ReadsChangeNothingAndWorkOnAReadOnlyStore) {
  ASSERT_EQ(prefs({"set", "--secure", "--int", "ZLATO", "1500"}).exitCode, 0);
  {
    // Back to a rollback journal, as another tool may have left it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
    // The journal mode is recorded in the database header. A read that switched the store to
    // write-ahead logging would therefore change the file's bytes, which the comparison below
    // detects.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Taken after the switch of journal mode, because the switch itself rewrites the header.
  const std::string before = prefs_test::readFile(dbFile());
  EXPECT_EQ(prefs({"get", "--secure", "--int", "ZLATO"}).out, "1500\n");
  EXPECT_EQ(prefs({"get", "--secure", "NoSuchKey"}).exitCode, 1);
  EXPECT_EQ(prefs({"get", "--string", "--secure", "ZLATO"}, "device-B").out, "0\n");
  EXPECT_EQ(prefs({"list"}).exitCode, 0);
  EXPECT_EQ(prefs({"list", "--secure"}).out, "ZLATO\t1500\n");
  EXPECT_EQ(prefs_test::readFile(dbFile()), before);
  EXPECT_FALSE(std::filesystem::exists(dbFile() + "-wal"));

  // A store nobody may write (root may write anything, so this part needs another user).
  std::filesystem::permissions(dbFile(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // With the directory closed to writing, SQLite cannot create journal or -wal files beside the
  // store either, so the reads have to manage without them.
  std::filesystem::permissions(home / "data", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto read = prefs({"get", "--secure", "--int", "ZLATO"});
  const auto listed = prefs({"list", "--secure"});
  // Deleting prefs.db needs write permission on its directory, so this must come before the
  // remove_all below.
  std::filesystem::permissions(home / "data", std::filesystem::perms::owner_all);
  EXPECT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(read.out, "1500\n");
  EXPECT_EQ(listed.out, "ZLATO\t1500\n") << listed.err;

  // Nothing stored yet: defaults, and still no file.
  std::filesystem::remove_all(home / "data");
  // The empty directory is put back so that a read could create the file if it tried; its absence
  // afterwards then means something.
  std::filesystem::create_directories(home / "data");
  EXPECT_EQ(prefs({"get", "--secure", "--int", "NIVO"}).out, "1\n");
  EXPECT_FALSE(std::filesystem::exists(dbFile()));
}

// The tool prints what the game reads: an integer wider than the game's reads as its default.
TEST_F(PrefsCommand, AnIntegerWiderThanTheGamesReadsAsTheDefault) {
  ASSERT_EQ(prefs({"set", "--int", "Tutorial", "1"}).exitCode, 0);
  ASSERT_EQ(prefs({"set", "--int", "NoCatalogueKey", "1"}).exitCode, 0);
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbFile().c_str(), &db), SQLITE_OK);
    // With no WHERE this widens both rows. 4294967297 is 2^32 + 1, which cut to 32 bits would be
    // 1, the very value set before; the 0 expected below shows that the default was used and not a
    // truncated number.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET value = 4294967297", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  const auto known = prefs({"get", "--int", "Tutorial"});
  EXPECT_EQ(known.exitCode, 0) << known.err;
  EXPECT_EQ(known.out, "0\n");
  EXPECT_NE(known.err.find("4294967297"), std::string::npos) << known.err;
  const auto unknown = prefs({"get", "--int", "NoCatalogueKey"});
  // This key has no default to fall back on, so the same stored value is an error here, with
  // nothing printed.
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
}

// A device identifier holding a space: the gold written there reads back there, and a store
// written under the normalised identifier reads the same.
TEST_F(PrefsCommand, ADeviceIdentifierWithASpaceKeepsItsGold) {
  ASSERT_EQ(prefs({"set", "--secure", "--int", "ZLATO", "1500"}, "my device").exitCode, 0);
  EXPECT_EQ(prefs({"get", "--secure", "--int", "ZLATO"}, "my device").out, "1500\n");
  EXPECT_EQ(prefs({"get", "--secure", "--int", "ZLATO"}, "my_device").out, "1500\n");
  // The first word alone must not match, as it could if "1500 my device" were stored unchanged and
  // split at its spaces.
  EXPECT_EQ(prefs({"get", "--secure", "--int", "ZLATO"}, "my").out, "0\n");
}

// The game keeps its store open while a support tool changes it: the game's next read
// has the tool's value, though it had read the entry just before.
TEST_F(PrefsCommand, AValueSetWhileTheGameRunsIsWhatTheGameReadsNext) {
  ASSERT_EQ(prefs({"set", "--secure", "--int", "ZLATO", "1500"}).exitCode, 0);
  auto store = engine::PreferenceStore::open(dbFile());
  ASSERT_TRUE(store) << store.error().message;
  platform::SecureStoreSettings cipher;
  const auto key = engine::crypto::hexDecode(kKeyHex).value();
  const auto iv = engine::crypto::hexDecode(kIvHex).value();
  // The settings hold raw bytes, so the hex is decoded first. Key, IV and the name "device-A" have
  // to equal what prefs() uses by default, or the store in this process could not read the tool's
  // entries.
  std::copy(key.begin(), key.end(), cipher.key.begin());
  std::copy(iv.begin(), iv.end(), cipher.iv.begin());
  game::SecureStore secure(*store, "device-A", cipher);
  EXPECT_EQ(secure.GetInt("ZLATO", 0), 1500);
  // The repeated read gives a remembered value the chance to be used before the tool changes the
  // entry.
  EXPECT_EQ(secure.GetInt("ZLATO", 0), 1500);

  const auto set = prefs({"set", "--secure", "--int", "ZLATO", "99"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(secure.GetInt("ZLATO", 0), 99);
  // The other direction: a write through the store that is still open must be visible to a new
  // process at once.
  ASSERT_TRUE(secure.SetInt("ZLATO", 100));
  EXPECT_EQ(prefs({"get", "--secure", "--int", "ZLATO"}).out, "100\n");
}
