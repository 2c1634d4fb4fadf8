#include <gtest/gtest.h>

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
  EXPECT_FALSE(store.find("Tutorial").value());
  EXPECT_EQ(store.getString("Tutorial", "none"), "none");
  EXPECT_EQ(store.getInt("Tutorial", -3), -3);
  EXPECT_EQ(store.getFloat("Tutorial", 2.5f), 2.5f);
}

TEST_F(PreferenceStoreTest, EachTypeReadsBackOnlyAsItself) {
  ASSERT_TRUE(store.setString("text", "Etruscan"));
  ASSERT_TRUE(store.setInt("int", -2147483647 - 1));
  ASSERT_TRUE(store.setFloat("float", -6.4f));

  EXPECT_EQ(store.getString("text", "d"), "Etruscan");
  EXPECT_EQ(store.getInt("int", 5), -2147483647 - 1);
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
  EXPECT_EQ(store.entries().value().size(), 1u);
}

TEST_F(PreferenceStoreTest, KeysAreOnlyEverData) {
  const std::string keys[] = {"'; DROP TABLE prefs; --", "a\"b", "ZLATO", "zlato", "", "čamac", std::string("a\0b", 3)};
  for (std::size_t i = 0; i < std::size(keys); ++i) ASSERT_TRUE(store.setInt(keys[i], static_cast<int>(i)));
  for (std::size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(store.getInt(keys[i], -1), static_cast<int>(i)) << i;

  const auto entries = store.entries().value();
  ASSERT_EQ(entries.size(), std::size(keys));
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
}

TEST(PreferenceStoreFile, KeepsEveryEntryAcrossReopening) {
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
  EXPECT_EQ(prefs_test::readFile(dir / "prefs.db"), garbage);
}
