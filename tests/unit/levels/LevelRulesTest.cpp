// The levels mode's rules as tables: rank flags, the unlock rule, the map draw and the
// levels file.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "game/levels/LevelContent.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelRanks.h"
#include "game/levels/NewBattleMap.h"
#include "platform/Paths.h"
#include "unit/prefs/Support.h"

using namespace game;

namespace {

// Runs each rule of the levels mode over a small table, without loading the levels scene. Every
// rank case is checked twice: first the plain functions showFlagRank and flagHolderFlag, then the
// objects that the two components really switch on, with -1 for no flag. The unlock cases each get
// a device of their own, so progress stored by one does not reach the next. The levels file is
// tried first with broken texts written to a temporary folder, then with the campaign from the
// game's content, which must grow harder and pay more from level to level.
struct RankCase {
  int level;
  int showFlag;
  const char* title;
  int flagHolder;
};

// The two components differ at level 8 only: ShowFlag shows the top flag, FlagHolder none.
const RankCase kRanks[] = {
    {0, -1, "", -1},         {1, 0, "Warrior", 0},   {2, 1, "Elite", 1},           {3, 1, "Elite", 1},
    {4, 2, "Legend", 2},     {5, 2, "Legend", 2},    {6, 3, "Mythical", 3},        {7, 3, "Mythical", 3},
    {8, 4, "Mythical Legend", -1}, {9, 4, "Mythical Legend", 4}, {10, -1, "", -1},
};

// Puts both components on one panel, so a single stored level drives them side by side and their
// flags can be compared.
class FlagsTest : public ::testing::Test {
 protected:
  engine::Device device{{.name = "flags", .logLevel = "off"}};
  // Five flags under a holder, each component showing the stored level's.
  std::pair<std::vector<bool>, std::vector<bool>> shownFor(int level, std::string& title) {
    engine::Device::Scope scope(device);
    // Stored before the panel is switched on, because the components take their level from the
    // prefs.
    LevelPrefs::setSelectedLevel(level);
    auto& root = device.scene().CreateGameObject("Panel");
    // Kept off while it is put together, so the components do not start before their title and
    // flags are set.
    root.SetActive(false);
    auto& show = root.AddComponent<ShowFlag>();
    auto& holder = root.AddComponent<FlagHolder>();
    show.Title = &root.CreateChild("Title").AddComponent<engine::Text>();
    for (std::size_t i = 0; i < kRankFlags; ++i) {
      show.flags[i] = &root.CreateChild("show " + std::to_string(i));
      holder.flags[i] = &root.CreateChild("hold " + std::to_string(i));
    }
    root.SetActive(true);
    device.step();
    std::vector<bool> a, b;
    for (std::size_t i = 0; i < kRankFlags; ++i) {
      // The states are copied out here because the panel and its flags are destroyed before
      // returning.
      a.push_back(show.flags[i]->activeSelf());
      b.push_back(holder.flags[i]->activeSelf());
    }
    title = show.Title->text();
    device.scene().Destroy(root);
    // Lets the destruction take effect, so the next level's panel does not share the scene with
    // this one.
    device.step();
    return {a, b};
  }
};

// The expected row of flags: only(2) is true at index 2 alone, and only(-1) is false throughout.
std::vector<bool> only(int flag) {
  std::vector<bool> v(kRankFlags, false);
  if (flag >= 0) v[static_cast<std::size_t>(flag)] = true;
  return v;
}

}  // namespace

TEST_F(FlagsTest, EachLevelShowsItsRankAndLevelEightHasNoFlagOnTheLevelScreen) {
  for (const RankCase& c : kRanks) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_EQ(showFlagRank(c.level).flag, c.showFlag);
    EXPECT_EQ(showFlagRank(c.level).title, c.title);
    EXPECT_EQ(flagHolderFlag(c.level), c.flagHolder);
    std::string title;
    auto [shown, held] = shownFor(c.level, title);
    EXPECT_EQ(shown, only(c.showFlag));
    EXPECT_EQ(held, only(c.flagHolder));
    EXPECT_EQ(title, c.title);
  }
}

TEST(UnlockTest, OnlyCompletingTheHighestOpenLevelOpensTheNext) {
  struct Case {
    std::optional<int> unlocked;  // absent: a first start
    int completed;
    int after;
  };
  const Case cases[] = {
      {std::nullopt, 1, 2},  // first start: one level open, winning it opens the second
      {1, 1, 2}, {2, 1, 2},  // replaying level 1 opens nothing
      {2, 2, 3}, {5, 3, 5}, {5, 5, 6},
  };
  for (const Case& c : cases) {
    engine::Device device({.name = "unlock", .logLevel = "off"});
    engine::Device::Scope scope(device);
    // A first start writes nothing, so the next line checks the default of one open level.
    if (c.unlocked) LevelPrefs::setUnlockedLevels(*c.unlocked);
    EXPECT_EQ(LevelPrefs::UnlockedLevels(), c.unlocked.value_or(1));
    // unlockAfter tells whether a level was opened: with 5 open, completing 3 leaves 5 and returns
    // false, while completing 5 gives 6 and returns true.
    EXPECT_EQ(LevelPrefs::unlockAfter(c.completed), c.after != c.unlocked.value_or(1));
    EXPECT_EQ(LevelPrefs::UnlockedLevels(), c.after) << "unlocked " << c.unlocked.value_or(0) << ", completed " << c.completed;
  }
}

TEST(LevelMapTest, TheDrawSkipsTheFourthMapAndOnLevelThreeTheSixth) {
  // The fixed seed makes the same draws on every run, so the test cannot fail by chance now and
  // then.
  engine::Device device({.name = "draw", .seed = 11, .logLevel = "off"});
  for (int level : {1, 3}) {
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) seen.insert(NewBattleMap::DrawMapIndex(device.random(), 6, level));
    // Map indices count from 0, so the fourth map is index 3, missing from both sets, and the
    // sixth is index 5, missing on level 3 only.
    const std::set<int> expected = level == 3 ? std::set<int>{0, 1, 2, 4} : std::set<int>{0, 1, 2, 4, 5};
    EXPECT_EQ(seen, expected) << "level " << level;
  }
}

TEST(LevelFileTest, BadFilesAreRefusedWithTheLevelAndField) {
  struct Case {
    const char* text;
    // Only a part of the message, searched for below, so the rest of the wording may change
    // freely.
    const char* says;
  };
  const Case cases[] = {
      {"[1, 2]", "not a levels file"},
      {R"({"levels": []})", "no levels"},
      {R"({"levels": [{"levelbonus": -5, "enemies": [{"kind": "ship"}]}]})", "level 1: \"levelbonus\""},
      {R"({"levels": [{"levelbonus": 5, "enemies": []}]})", "level 1: \"enemies\""},
      {R"({"levels": [{"enemies": [{"kind": "ship"}]}, {"enemies": [{"kind": "kraken"}]}]})", "level 2: every enemy needs"},
      {R"({"levels": [{"enemies": [{"kind": "creature", "heatlh": "lots"}]}]})", "must be numbers"},
      {R"({"levels": [{"enemies": [{"kind": "creature", "takeDamage": 0}]}]})", "above 0"},
      {R"({"levels": [{"enemies": [{"kind": "creature", "route": [{"x": 1, "z": 2}, {"x": 3, "z": 4}]}]}]})", "only ships"},
      {R"({"levels": [{"enemies": [{"kind": "ship", "route": [{"x": 1, "z": 2}]}]}]})", "two waypoints or more"},
      {R"({"levels": [{"enemies": [{"kind": "ship", "route": [{"x": 1, "z": 2}, {"x": 3}]}]}]})", "is {x, z}"},
  };
  prefs_test::TempDir dir;
  for (const Case& c : cases) {
    // Each case overwrites the same file, so only its own text is loaded.
    prefs_test::writeFile(dir / "levels.json", c.text);
    auto loaded = loadLevels(dir / "levels.json");
    // Stops the test if a bad file loads, since the next line reads an error that exists only
    // after a failure.
    ASSERT_FALSE(loaded.ok()) << c.text;
    EXPECT_NE(loaded.error().message.find(c.says), std::string::npos) << loaded.error().message;
  }
}

TEST(LevelFileTest, TheCampaignHasNineLevelsOfRisingDifficultyEachWithAPrize) {
  auto file = platform::contentDirectory(platform::processEnvironment()) / "levels" / "levels.json";
  auto loaded = loadLevels(file);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  const auto& levels = loaded.value();
  // Nine is the least allowed; a longer campaign passes too if it keeps rising.
  ASSERT_GE(levels.size(), 9u);
  // Starting from 0 means that even the first level needs some strength and a prize above 0.
  int lastStrength = 0, lastPrize = 0;
  bool ships = false, creatures = false;
  for (const LevelDefinition& level : levels) {
    // What it takes to win: the enemies' health, and what they throw back.
    int strength = 0;
    for (const LevelEnemy& e : level.enemies) {
      // A ship with health 30, damage 5 and volley 2 weighs 30 + 10 * 5 * 2 = 130. A creature
      // weighs its heatlh alone, so its own attack does not raise the level's strength.
      strength += e.kind == LevelEnemy::Kind::Ship ? e.health + 10 * e.damage * e.volley : e.heatlh;
      (e.kind == LevelEnemy::Kind::Ship ? ships : creatures) = true;
    }
    // Strictly greater: two neighbouring levels of equal strength fail.
    EXPECT_GT(strength, lastStrength) << "level " << level.number;
    EXPECT_GT(level.levelbonus, lastPrize) << "level " << level.number;
    lastStrength = strength;
    lastPrize = level.levelbonus;
  }
  EXPECT_TRUE(ships && creatures);
}
