/*
 * Tests a store of typed key and value pairs kept in an SQLite table named prefs. The rules for
 * values run on a store in memory; the tests about files open one in a temporary directory, for
 * writing or read-only. Where a state is needed that the store would not write itself, a plain
 * sqlite3 connection puts it there. Reads with a default fall back to it, while opening, writing
 * and find report failure in their result.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>

#include "engine/prefs/PreferenceStore.h"
#include "unit/prefs/Support.h"

using engine::PreferenceStore;

namespace {

class PreferenceStoreTest : public ::testing::Test {
 protected:
  PreferenceStore store = PreferenceStore::inMemory().value();
};

}  // namespace

TEST_F(PreferenceStoreTest, AnAbsentKeyReadsAsTheDefault) {
  EXPECT_FALSE(store.hasKey("Tutorial"));
  // Two layers: the lookup itself succeeded, and what it holds is empty. An absent key is thus
  // told apart from a read that failed.
  EXPECT_FALSE(store.find("Tutorial").value());
  EXPECT_EQ(store.getString("Tutorial", "none"), "none");
  EXPECT_EQ(store.getInt("Tutorial", -3), -3);
  EXPECT_EQ(store.getFloat("Tutorial", 2.5f), 2.5f);
}

TEST_F(PreferenceStoreTest, EachTypeReadsBackOnlyAsItself) {
  ASSERT_TRUE(store.setString("text", "Etruscan"));
  // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
  ASSERT_TRUE(store.setInt("int", -2147483647 - 1));
  ASSERT_TRUE(store.setFloat("float", -6.4f));

  EXPECT_EQ(store.getString("text", "d"), "Etruscan");
  EXPECT_EQ(store.getInt("int", 5), -2147483647 - 1);
  // Compared without a tolerance: a float widened to a double and narrowed again is the same
  // float.
  EXPECT_EQ(store.getFloat("float", 5), -6.4f);

  // Another type than asked: the caller's default, never a conversion.
  EXPECT_EQ(store.getInt("text", 5), 5);
  EXPECT_EQ(store.getFloat("text", 5), 5);
  EXPECT_EQ(store.getString("int", "d"), "d");
  EXPECT_EQ(store.getFloat("int", 5), 5);
  EXPECT_EQ(store.getString("float", "d"), "d");
  EXPECT_EQ(store.getInt("float", 5), 5);
  for (const auto* key : {"text", "int", "float"}) EXPECT_TRUE(store.hasKey(key)) << key;
}

TEST_F(PreferenceStoreTest, AWriteReplacesTheEntryWhateverItsType) {
  ASSERT_TRUE(store.setInt("k", 1));
  ASSERT_TRUE(store.setString("k", "two"));
  EXPECT_EQ(store.getString("k", ""), "two");
  EXPECT_EQ(store.getInt("k", 0), 0);
  // A single entry shows that the string took the place of the int and was not stored beside it
  // under the same key.
  EXPECT_EQ(store.entries().value().size(), 1u);
}

TEST_F(PreferenceStoreTest, KeysAreOnlyEverData) {
  // Covers SQL text and quotes, keys that differ only in case, the empty key and letters outside
  // ASCII. The last key needs its length given, since building it from the bare literal would stop
  // at the zero byte and leave just "a".
  const std::string keys[] = {"'; DROP TABLE prefs; --", "a\"b", "ZLATO", "zlato", "", "čamac", std::string("a\0b", 3)};
  // The writes are finished before the first read, so two keys that fell together would show up as
  // a wrong number.
  for (std::size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(store.setInt(keys[i], static_cast<int>(i)));
  for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.getInt(keys[i], -1), static_cast<int>(i)) << i;

  const auto entries = store.entries().value();
  ASSERT_EQ(entries.size(), std::size(keys));
  // Strictly rising keys prove both the order of the listing and that no key comes twice.
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
}

TEST(PreferenceStoreFile, KeepsEveryEntryAcrossReopening) {
  // The inner block closes the first store, so the values read afterwards can only come from the
  // file.
  prefs_test::TempDir dir;
  {
    auto store = PreferenceStore::open(dir / "prefs.db");
    ASSERT_TRUE(store) << store.error().message;
    ASSERT_TRUE(store->setString("IME", "CAPTAIN"));
    ASSERT_TRUE(store->setInt("Tutorial", 1));
    ASSERT_TRUE(store->setFloat("BTN_SIZE", 1.25f));
  }
  auto store = PreferenceStore::open(dir / "prefs.db");
  ASSERT_TRUE(store) << store.error().message;
  EXPECT_EQ(store->getString("IME", ""), "CAPTAIN");
  EXPECT_EQ(store->getInt("Tutorial", 0), 1);
  EXPECT_EQ(store->getFloat("BTN_SIZE", 0), 1.25f);
}

TEST(PreferenceStoreFile, OpeningWhereNoStoreCanBeIsAClearError) {
  prefs_test::TempDir dir;
  prefs_test::writeFile(dir / "file", "a regular file");
  // The first path lies below a regular file, the second in a directory that does not exist.
  // Opening does not create missing directories.
  for (const auto& path : {dir / "file" / "prefs.db", dir / "missing" / "prefs.db"}) {
    const auto store = PreferenceStore::open(path);
    ASSERT_FALSE(store) << path;
    EXPECT_NE(store.error().message.find(path.string()), std::string::npos) << store.error().message;
  }
}

TEST(PreferenceStoreFile, ACorruptFileIsAClearErrorAndIsLeftAsItWas) {
  prefs_test::TempDir dir;
  const std::string garbage(4096, '\x5A');
  prefs_test::writeFile(dir / "prefs.db", garbage);

  const auto store = PreferenceStore::open(dir / "prefs.db");
  ASSERT_FALSE(store);
  EXPECT_NE(store.error().message.find("not a database"), std::string::npos) << store.error().message;
  // The failed opening must not put a new, empty store in place of the damaged file.
  EXPECT_EQ(prefs_test::readFile(dir / "prefs.db"), garbage);
}

TEST_F(PreferenceStoreTest, AFloatThatIsNotANumberIsRefusedAndTheEntryKept) {
  ASSERT_TRUE(store.setFloat("BTN_SIZE", 1.5f));
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    // A refused write has to leave the old value standing, so 1.5 is read back after each of the
    // three attempts.
    const auto written = store.setFloat("BTN_SIZE", bad);
    ASSERT_FALSE(written) << bad;
    EXPECT_NE(written.error().message.find("BTN_SIZE"), std::string::npos) << written.error().message;
    EXPECT_EQ(store.getFloat("BTN_SIZE", 0), 1.5f);
  }
}

// One written by another tool reads as the caller's default, as any entry the game never wrote.
TEST(PreferenceStoreFile, AnInfinityWrittenByAnotherToolReadsAsTheDefault) {
  prefs_test::TempDir dir;
  {
    // Opened and closed only to have the store create its own table, which the plain connection
    // then writes to.
    auto store = PreferenceStore::open(dir / "prefs.db");
    ASSERT_TRUE(store) << store.error().message;
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
  // SQLite reads 9e999 as infinity. 1e300 is finite as a double but far above the largest float,
  // about 3.4e38, so it has no float to be read as either.
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('BTN_SIZE', 9e999), ('AIM', 1e300)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  auto store = PreferenceStore::openReadOnly(dir / "prefs.db");
  ASSERT_TRUE(store) << store.error().message;
  EXPECT_EQ(store->getFloat("BTN_SIZE", 1.0f), 1.0f);
  EXPECT_EQ(store->getFloat("AIM", 1.0f), 1.0f);
}

// A reader leaves the file byte for byte as it was, journal mode included, even when what
// it reads fails; it cannot write.
TEST(PreferenceStoreFile, AReadOnlyOpeningChangesNothing) {
  prefs_test::TempDir dir;
  const auto file = dir / "prefs.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The table is made by hand, so the file keeps SQLite's default journal mode and a switch to a
    // write-ahead log would show in its bytes. The NULL is a value of no type the store reads.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('IME', 'KIT'), ('bad', NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string before = prefs_test::readFile(file);
  {
    auto store = PreferenceStore::openReadOnly(file);
    ASSERT_TRUE(store) << store.error().message;
    EXPECT_EQ(store->getString("IME", ""), "KIT");
    // The key exists but its value cannot be read, so this is an error and not an empty result;
    // the listing still counts the entry.
    EXPECT_FALSE(store->find("bad"));  // a failed read
    EXPECT_EQ(store->entries().value().size(), 2u);
    EXPECT_FALSE(store->setString("IME", "OTHER"));
  }
  // Compared only after the block has closed the store, so anything written on closing would be
  // noticed too.
  EXPECT_EQ(prefs_test::readFile(file), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db-wal"));

  // No file yet: an empty store, and still no file.
  auto none = PreferenceStore::openReadOnly(dir / "none.db");
  ASSERT_TRUE(none) << none.error().message;
  EXPECT_EQ(none->getInt("Tutorial", 7), 7);
  EXPECT_FALSE(std::filesystem::exists(dir / "none.db"));

  // A file that is no store says so.
  prefs_test::writeFile(dir / "other.db", "");
  {
    sqlite3* db = nullptr;
    sqlite3_open((dir / "other.db").c_str(), &db);
    // A valid database without the prefs table: SQLite opens it gladly, so the store itself has to
    // notice that it is not one of its own.
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  auto other = PreferenceStore::openReadOnly(dir / "other.db");
  ASSERT_FALSE(other);
  EXPECT_NE(other.error().message.find("not a preference store"), std::string::npos) << other.error().message;
}

// Reads are answered from memory between commits; any commit by another connection, of
// this process or another, is seen by the next read, whatever it did to the file.
TEST(PreferenceStoreFile, AReadSeesEveryCommitOfAnotherConnection) {
  prefs_test::TempDir dir;
  const auto file = dir / "prefs.db";
  auto store = PreferenceStore::open(file);
  ASSERT_TRUE(store) << store.error().message;
  ASSERT_TRUE(store->setInt("ZLATO", 1));
  // A second connection within the same process, which the store knows nothing about.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);

  // The changes build on one another, so their order matters: the insertion puts back the key that
  // the deletion took out. The checkpoint empties the write-ahead log before its update, so the
  // growth of the log alone cannot reveal the new commit.
  const struct {
    const char* what;
    const char* sql;
    int readsAs;
  } changes[] = {
      {"an update", "UPDATE prefs SET value = 2 WHERE key = 'ZLATO'", 2},
      {"a restarted log", "PRAGMA wal_checkpoint(TRUNCATE); UPDATE prefs SET value = 3 WHERE key = 'ZLATO'", 3},
      {"a deletion", "DELETE FROM prefs WHERE key = 'ZLATO'", -1},
      {"an insertion of an entry read as absent", "INSERT INTO prefs VALUES ('ZLATO', 4)", 4},
  };
  for (const auto& change : changes) {
    // Two reads bring the answer into memory before the other connection commits. Before the
    // insertion that answer is the default of -1, so a remembered absence has to be dropped as
    // well.
    const int before = store->getInt("ZLATO", -1);
    EXPECT_EQ(store->getInt("ZLATO", -1), before) << "read twice before " << change.what;
    ASSERT_EQ(sqlite3_exec(other, change.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    EXPECT_EQ(store->getInt("ZLATO", -1), change.readsAs) << "after " << change.what;
    // The second read checks that the fresh value, not the old one, is what was kept in memory.
    EXPECT_EQ(store->getInt("ZLATO", -1), change.readsAs) << "again after " << change.what;
  }
  sqlite3_close(other);

  // Its own writes, one after another, each read back at once.
  for (int gold = 10; gold < 15; ++gold) {
    // The store's own commits must renew what it holds in memory too, or the read that follows
    // would give the gold of the round before.
    ASSERT_TRUE(store->setInt("ZLATO", gold));
    EXPECT_EQ(store->getInt("ZLATO", -1), gold);
  }
}
