// The battle map: building maps of the rotation, spawn places away from other ships, and
// the two countdowns that end a map and start the next.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/ambience/WeatherManagement.h"
#include "game/battle/ship/HUDController.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/Layers.h"
#include "unit/match/BattleFixture.h"

using namespace engine;
using namespace game;
using match_test::BattleFixture;

namespace {

// Drives a battle map through spawn choice, the map rotation, building with sea, sky, light and
// weather, and the two countdowns. CreateMap has to run before a spawn place can be drawn, because
// it fills SpawnPlaces. The countdown tests need no map: they step the device's clock and read the
// result from the UI texts and the counting match controller. The tests at the end make devices of
// their own, because the stored quality and the scene's sea must be in place before the BattleMap
// component is added.
class BattleMapTest : public BattleFixture {
 protected:
  // A small map whose places lie on the x axis at 0, 300, 600 and 1000, and one at z 450.
  void useLineMap() {
    // The template's name must equal the MapName of the rotation entry below, since CreateMap
    // builds the map by that name.
    device.templates().Register("LineMap", [](GameObject& root) {
      GameObject& holder = root.CreateChild("SpawnPositions");
      for (Vector3 p : {Vector3{0, 0, 0}, {300, 0, 0}, {600, 0, 0}, {1000, 0, 0}, {0, 0, 450}})
        holder.CreateChild("place").transform().setPosition(p);
      root.CreateChild("SpawnPositionsTeamRed");
      root.CreateChild("SpawnPositionsTeamBlue");
    });
    battleMap->Maps = {Map{"LineMap", nullptr, nullptr, Color::white()}};
    battleMap->CreateMap(0);
  }

  // Lists the ship in ALL_SHIPS, where the spawn rule looks for ships. The entry does not keep the
  // ship alive: it tests false once the ship is destroyed, so users of the list must check it.
  GameObject& ship(Vector3 at, bool active = true) {
    GameObject& s = device.scene().CreateGameObject("ship");
    s.transform().setPosition(at);
    s.SetActive(active);
    App42Data::of(device).ALL_SHIPS.emplace_back(s);
    return s;
  }

  // Gives the place's number among the holder's children. A null or unknown place gives -1, so a
  // wrong draw shows up in the set of results instead of being lost.
  int indexOf(const Transform* place) const {
    for (std::size_t i = 0; i < battleMap->SpawnPlaces.size(); ++i)
      if (battleMap->SpawnPlaces[i].get() == place) return static_cast<int>(i);
    return -1;
  }

  // The places that 200 draws came up with.
  std::set<int> draws() {
    std::set<int> seen;
    // With five equally likely places, the chance that 200 draws miss one of them is about
    // 0.8^200, or 4e-20, so the set can be compared exactly.
    for (int i = 0; i < 200; ++i) seen.insert(indexOf(battleMap->GetEmtySpawnPoint()));
    return seen;
  }
};

TEST_F(BattleMapTest, TheGameShipsSixMapsAndNoPlaceIsGivenBeforeOneIsBuilt) {
  ASSERT_GE(battleMap->Maps.size(), 6u) << "the weather rule and the levels mode use indices up to 5";
  EXPECT_EQ(battleMap->GetEmtySpawnPoint(), nullptr);
  EXPECT_EQ(battleMap->CurrentMap, nullptr);
}

TEST_F(BattleMapTest, ASpawnPlaceLiesBetween200And500UnitsFromTheNearestActiveShip) {
  useLineMap();
  struct Case {
    const char* what;
    std::vector<Vector3> active;
    std::vector<Vector3> inactive;
    std::set<int> expected;
  };
  // Places 0 to 4 are x 0, 300, 600, 1000 and the one at z 450. A ship at x -200 is 200, 500, 800,
  // 1200 and about 492 away from them, so only place 4 lies strictly between the limits. With
  // ships at the origin and at z 500, place 4 is 50 from the second ship and drops out, while
  // place 1 is 300 from its nearest.
  const std::vector<Case> cases = {
      {"a ship on the first place: 300 and 450 away qualify", {{0, 0, 0}}, {}, {1, 4}},
      {"exactly 200 and 500 do not count", {{-200, 0, 0}}, {}, {4}},
      {"the nearest ship decides", {{0, 0, 0}, {0, 0, 500}}, {}, {1}},
      {"inactive ships are not counted", {{0, 0, 0}}, {{300, 0, 0}, {0, 0, 450}}, {1, 4}},
      {"nothing qualifies: any place", {{0, 0, 0}, {300, 0, 0}, {600, 0, 0}, {1000, 0, 0}, {0, 0, 450}}, {}, {0, 1, 2, 3, 4}},
      {"no active ship at all: any place", {}, {{300, 0, 0}}, {0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto& ships = App42Data::of(device).ALL_SHIPS;
    for (auto& s : ships)
      if (s) device.scene().Destroy(*s);
    ships.clear();
    // Destroyed objects go at the end of the frame, so one step clears the last case's ships
    // before new ones are placed.
    device.step();
    for (Vector3 p : c.active) ship(p);
    for (Vector3 p : c.inactive) ship(p, false);
    EXPECT_EQ(draws(), c.expected);
  }
}

TEST_F(BattleMapTest, AShipThatIsGoneIsNotCounted) {
  useLineMap();
  GameObject& sunk = ship({300, 0, 0});
  ship({0, 0, 0});
  // The list still holds an entry for this ship. If it were counted at x 300, place 1 would be 0
  // away and place 2 would be 300 away, and the draws would give 2 and 4 instead of 1 and 4.
  device.scene().Destroy(sunk);
  device.step();
  EXPECT_EQ(draws(), (std::set<int>{1, 4}));
}

TEST_F(BattleMapTest, TheNextMapIndexWrapsAfterTheLastMapBeforeAnythingIsBuilt) {
  const int last = static_cast<int>(battleMap->Maps.size()) - 1;
  battleMap->CreateMap(last);
  GameObject* built = battleMap->CurrentMap.get();
  // The call stores the index it returns in MapsIndex, so calling it twice moves two maps on: from
  // the last index it gives 0, then 1.
  EXPECT_EQ(battleMap->GetNextMapIndex(), 0);
  EXPECT_EQ(battleMap->MapsIndex, 0);
  EXPECT_EQ(battleMap->CurrentMap.get(), built) << "the index moves on; the map is built later";
  EXPECT_EQ(battleMap->GetNextMapIndex(), 1);
}

TEST_F(BattleMapTest, BuildingAMapReplacesTheOldOneAndSetsWaterSkyAndLight) {
  battleMap->CreateMap(0);
  // A Ref turns false when its object is destroyed, which lets the test see the old map go; a
  // plain pointer would dangle.
  Ref<GameObject> first = battleMap->CurrentMap;
  ASSERT_TRUE(first);
  battleMap->CreateMap(2);
  const Map& map = battleMap->Maps[2];
  ASSERT_TRUE(battleMap->CurrentMap);
  EXPECT_EQ(battleMap->CurrentMap->name(), map.MapName);
  EXPECT_EQ(battleMap->MapsIndex, 2);
  device.step();
  EXPECT_FALSE(first) << "the old map is destroyed at the end of the frame";

  auto* water = battleMap->WaterGO->GetComponentInChildren<MeshRenderer>(true);
  ASSERT_NE(water, nullptr);
  EXPECT_TRUE(water->enabled());
  EXPECT_EQ(water->sharedMaterial(), map.WaterMaterial);
  EXPECT_EQ(RenderSettings::of(device).skybox, map.SkyBoxMaterial);
  EXPECT_EQ(RenderSettings::of(device).ambientLight, map.AmbientColor);

  // The places are the holder's children in their order, so every device numbers them alike.
  Transform* holder = battleMap->CurrentMap->transform().Find("SpawnPositions");
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(battleMap->SpawnPlaces.size(), static_cast<std::size_t>(holder->childCount()));
  for (int i = 0; i < holder->childCount(); ++i) EXPECT_EQ(battleMap->SpawnPlaces[i].get(), holder->GetChild(i));
  ASSERT_TRUE(battleMap->SpawnPlacesRedTeam);
  ASSERT_TRUE(battleMap->SpawnPlacesBlueTeam);
  EXPECT_EQ(battleMap->SpawnPlacesRedTeam->gameObject().name(), "SpawnPositionsTeamRed");
  EXPECT_EQ(battleMap->SpawnPlacesBlueTeam->gameObject().name(), "SpawnPositionsTeamBlue");
}

TEST_F(BattleMapTest, AnIndexOutsideTheRotationChangesNothing) {
  battleMap->CreateMap(1);
  Ref<GameObject> built = battleMap->CurrentMap;
  for (int bad : {-1, static_cast<int>(battleMap->Maps.size()), 1000}) {
    battleMap->CreateMap(bad);
    EXPECT_EQ(battleMap->MapsIndex, 1);
    EXPECT_EQ(battleMap->CurrentMap, built);
  }
  // A destruction takes effect only at the end of a frame, so without this step the check could
  // not tell a kept map from one already queued for removal.
  device.step();
  EXPECT_TRUE(built);
}

TEST_F(BattleMapTest, EachMapBringsItsWeather) {
  WeatherManagement& weather = buildWeather(device.scene(), nullptr);
  struct Case {
    int index;
    bool snow, slowRain, fastRain;
  };
  // Going back to the first map brings snow again: every map sets its own weather.
  for (Case c : {Case{3, false, false, true}, {0, true, false, false}, {1, false, true, false}, {2, false, true, false},
                 {4, false, false, true}, {5, false, false, true}, {0, true, false, false}}) {
    SCOPED_TRACE(c.index);
    // Index 0 brings snow, 1 and 2 slow rain, 3 to 5 fast rain. Exactly one flag is set after each
    // build, so CreateMap also has to clear the flag of the map before.
    battleMap->CreateMap(c.index);
    EXPECT_EQ(weather.isSnow, c.snow);
    EXPECT_EQ(weather.isSlowRain, c.slowRain);
    EXPECT_EQ(weather.isFastRain, c.fastRain);
  }
}

TEST_F(BattleMapTest, TheMapTimeIsWholeSecondsTruncatedTowardZero) {
  // Truncation and rounding down part below zero: -1.7 gives -1, not -2, and everything between -1
  // and 1 gives 0.
  for (auto [offset, seconds] : std::vector<std::pair<double, int>>{
           {20.0, 20}, {19.9, 19}, {599.99, 599}, {0.4, 0}, {-0.4, 0}, {-1.7, -1}, {-60.2, -60}}) {
    battleMap->MapTime = now() + MapClock::Seconds(offset);
    EXPECT_EQ(battleMap->GetMapTimeInSeconds(), seconds) << offset;
  }
}

TEST_F(BattleMapTest, TheMapCountdownShowsMinutesAndSecondsFromRedToGreen) {
  // Red is 1 - left / 600, held at 0 from ten minutes up, and green is the rest: 300 s gives 0.5
  // of each, 65.25 s gives about 0.89 red. The text leaves out whole hours, so 3725 s, which is 1
  // h 2 min 5 s, shows as 2:05.
  struct Case {
    double secondsLeft;
    const char* shown;
    float red;
  };
  for (Case c : {Case{600, "10:00", 0.0f}, {720, "12:00", 0.0f}, {599.5, "9:59", 0.5f / 600},
                 {300, "5:00", 0.5f}, {65.25, "1:05", 1.0f - 65.25f / 600}, {3, "0:03", 1.0f - 3.0f / 600},
                 {3725, "2:05", 0.0f}}) {
    SCOPED_TRACE(c.shown);
    // Switched on first, so that finding it off afterwards proves that StartMapTimer hid it.
    ui.GameInfoNextMapTime->gameObject().SetActive(true);
    // The first tick runs inside this call, so text and colour can be read without stepping the
    // device.
    battleMap->StartMapTimer(now() + MapClock::Seconds(c.secondsLeft));
    EXPECT_EQ(ui.MapTimeValue->text(), c.shown);
    const Color colour = ui.MapTimeValue->color();
    EXPECT_NEAR(colour.r, c.red, 1e-4);
    EXPECT_NEAR(colour.g, 1.0f - c.red, 1e-4);
    EXPECT_EQ(colour.b, 0.0f);
    EXPECT_EQ(colour.a, 1.0f);
    EXPECT_FALSE(ui.GameInfoNextMapTime->gameObject().activeSelf()) << "a running map shows no next-map time";
  }
}

// Each tick tests the time left as it was a second before, so a map of 2.5 s ends at the
// fifth tick, 4 seconds after the start: the shown time reached zero at the third.
TEST_F(BattleMapTest, TheMapEndsAtTheFirstTickAfterTheShownTimeReachedZero) {
  const double start = device.time().time;
  // The ticks at 0, 1, 2, 3 and 4 s find 2.5, 1.5, 0.5, -0.5 and -1.5 s left. The one at 3 s still
  // tests 0.5 and goes on; the one at 4 s tests -0.5 and ends the map.
  battleMap->StartMapTimer(now() + MapClock::Seconds(2.5));
  run(3.9);
  EXPECT_EQ(ui.MapTimeValue->text(), "0:00");
  EXPECT_EQ(match.mapEnds, 0);
  run(0.2);
  EXPECT_EQ(match.mapEnds, 1);
  EXPECT_NEAR(match.lastMapEndAt - start, 4.0, 0.05);
  run(5);
  EXPECT_EQ(match.mapEnds, 1) << "the countdown ends with the map";

  // Zero seconds left already counts as over, and as the first tick runs within the call, MapEnd
  // comes before StartMapTimer returns.
  battleMap->StartMapTimer(now());
  EXPECT_EQ(match.mapEnds, 2) << "a map with no time left ends at once";
}

TEST_F(BattleMapTest, ThePauseShowsTheNextMapTimeHidesTheShipsAndChangesTheMap) {
  App42State& state = App42Data::of(device);
  GameObject& mine = ship({0, 0, 0});
  mine.AddComponent<HUDController>();
  state.MY_SHIP = mine;
  GameObject& other = ship({100, 0, 0});

  // Ticks come at 0, 1, 2 s and so on, with 7.5, 6.5, 5.5 s left. The ships go at the 3 s tick,
  // the first with less than 5 s left. The 8 s tick shows zero but still tests 0.5, and the 9 s
  // tick tests -0.5 and changes the map.
  battleMap->StartNextMap(now() + MapClock::Seconds(7.5));
  EXPECT_EQ(ui.GameInfoNextMapTime->text(), "NEXT MAP IN: 0:07");
  run(2.9);
  EXPECT_TRUE(mine.activeSelf());
  EXPECT_TRUE(other.activeSelf());
  run(0.2);  // 4.5 s left at the fourth tick
  EXPECT_FALSE(mine.activeSelf());
  EXPECT_FALSE(other.activeSelf());
  EXPECT_EQ(ui.GameInfoNextMapTime->text(), "NEXT MAP IN: 0:04");
  // Shown again by hand: if every late tick hid the ships, the ticks at 4 to 7 s would switch this
  // one off again.
  mine.SetActive(true);
  run(4.7);
  EXPECT_TRUE(mine.activeSelf()) << "the ships are hidden once per pause";
  run(1.0);
  EXPECT_EQ(ui.GameInfoNextMapTime->text(), "NEXT MAP IN: 0:00");
  EXPECT_EQ(match.changeMaps, 0) << "the tick that shows zero tests the time left a second before";
  run(0.3);
  EXPECT_EQ(match.changeMaps, 1);
  run(3);
  EXPECT_EQ(match.changeMaps, 1);
}

TEST_F(BattleMapTest, StartingOneCountdownStopsTheOther) {
  // Left running, this countdown would call ChangeMap within about 4 s, well inside the 10 s that
  // follow.
  battleMap->StartNextMap(now() + MapClock::Seconds(2));
  battleMap->StartMapTimer(now() + MapClock::Seconds(100));
  run(10);
  EXPECT_EQ(match.changeMaps, 0);
  battleMap->StartNextMap(now() + MapClock::Seconds(100));
  run(10);
  EXPECT_EQ(match.mapEnds, 0);
}

// The quality the player chose in the menu sets the sea's look, then the engine's level.
TEST(BattleMapQuality, TheStoredQualitySetsTheWaterAndTheLevel) {
  struct Case {
    std::optional<int> stored;
    WaterLook before, after;
    int level;
  };
  // No stored value counts as 2. Levels 2 and 3 ask for the reflective sea and 1 for the simple
  // one. Level 0 leaves the water as it was, which is why it appears twice, once with each look;
  // the other cases start from the opposite look so that a change is visible.
  for (Case c : {Case{std::nullopt, WaterLook::Simple, WaterLook::Reflective, 2}, {1, WaterLook::Reflective, WaterLook::Simple, 1},
                 {2, WaterLook::Simple, WaterLook::Reflective, 2}, {3, WaterLook::Simple, WaterLook::Reflective, 3},
                 {0, WaterLook::Simple, WaterLook::Simple, 0}, {0, WaterLook::Reflective, WaterLook::Reflective, 0}}) {
    Device device{{.name = "quality", .logLevel = "off"}};
    Device::Scope scope(device);
    if (c.stored) SecurePlayerPrefs::Set(keys::Quality, *c.stored);
    QualitySettings::of(device).setWater(c.before);
    // Adding the component is what applies the quality, so the stored value and the old look must
    // be set above; no step is needed before the checks.
    device.scene().CreateGameObject("_Scripts").AddComponent<BattleMap>();
    EXPECT_EQ(QualitySettings::of(device).water(), c.after) << c.stored.value_or(-1);
    EXPECT_EQ(QualitySettings::of(device).GetQualityLevel(), c.level);
  }
}

}  // namespace

namespace {

// A battle scene that draws its sea from a child keeps it: the map's water goes there.
TEST(BattleMapWater, TheScenesOwnSeaIsUsedAndGetsTheMapsWater) {
  Device device{{.name = "sea", .logLevel = "off"}};
  Device::Scope scope(device);
  // BattleMap takes over a sea with this name, and it must exist before the component is added, or
  // a new one is made.
  GameObject& water = device.scene().CreateGameObject("WaterProDaytime");
  GameObject& surface = water.CreateChild("Surface");
  surface.AddComponent<MeshFilter>();
  auto& look = surface.AddComponent<MeshRenderer>();
  // Starts disabled so that the check below proves CreateMap enables it.
  look.setEnabled(false);

  auto& battleMap = device.scene().CreateGameObject("_Scripts").AddComponent<BattleMap>();
  EXPECT_EQ(battleMap.WaterGO.get(), &water);
  // The renderer sits on the child, so the lookup has to go into the children; the parent having
  // none is no reason to add one.
  EXPECT_EQ(water.GetComponent<MeshRenderer>(), nullptr) << "no second sea";
  battleMap.CreateMap(1);
  EXPECT_TRUE(look.enabled());
  EXPECT_EQ(look.sharedMaterial(), battleMap.Maps[1].WaterMaterial);
}

TEST(BattleMapWater, ASceneWithoutASeaGetsOne) {
  Device device{{.name = "sea", .logLevel = "off"}};
  Device::Scope scope(device);
  auto& battleMap = device.scene().CreateGameObject("_Scripts").AddComponent<BattleMap>();
  ASSERT_TRUE(battleMap.WaterGO);
  EXPECT_EQ(battleMap.WaterGO->name(), "WaterProDaytime");
  EXPECT_EQ(battleMap.WaterGO->tag(), "Water");
  EXPECT_EQ(battleMap.WaterGO->layer(), game::Layers::Water);
  // A tap on the sea finds the water at sea level.
  RaycastHit hit;
  // The ray starts 50 above the sea and reaches 50 below it. The mask leaves only the Water layer,
  // so a hit needs a collider on the new sea, which is there although no map has been built.
  ASSERT_TRUE(Physics::Raycast({10, 50, 20}, Vector3::down(), 100, LayerMask::Of(game::Layers::Water), hit));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3);
}

}  // namespace
