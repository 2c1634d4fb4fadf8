// The map files: the shipped maps all load and build with their spawn places on open water,
// and a file that is wrong says what is wrong and is left out of the rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "game/match/MapData.h"
#include "game/match/MapLibrary.h"
#include "game/shared/Layers.h"
#include "platform/Paths.h"

using namespace engine;
using namespace game;

namespace {

// Follows map files from text to built scene: a single file is parsed and checked, an index names
// the files of the rotation, and MapLibrary loads a folder, registering a template for each map it
// accepts. Broken maps are made by changing one spot of a valid text, so the error must be about
// that spot. The last test loads the game's own folder and builds each map in turn to check its
// places against the land and the navigation mesh.
std::filesystem::path mapsDirectory() { return platform::contentDirectory(platform::processEnvironment()) / "maps"; }

// A map that reads: one island in a small sea, the fewest places of each kind.
std::string validMap(const std::string& name = "Test") {
  std::string places, red, blue;
  // Each triple is x, z and heading. The x values run from -500 to 490 at z 400, inside the sea's
  // 800 and about 250 clear of the island's edge, so no place fails by accident.
  for (int i = 0; i < 12; ++i) places += (i ? "," : "") + std::string("[") + std::to_string(-500 + i * 90) + ", 400, 0]";
  for (int i = 0; i < 8; ++i) {
    red += (i ? "," : "") + std::string("[-600, ") + std::to_string(-350 + i * 100) + ", 90]";
    blue += (i ? "," : "") + std::string("[600, ") + std::to_string(-350 + i * 100) + ", 270]";
  }
  return R"({"MapName": ")" + name + R"(",
    "sea": {"minX": -800, "minZ": -800, "maxX": 800, "maxZ": 800},
    "water": {"color": "#204060"}, "sky": {"zenith": "#3060A0", "horizon": "#C0D0E0"}, "ambient": "#808080",
    "islands": [{"x": 0, "z": 0, "radius": 150, "height": 60, "seed": 7, "roughness": 0.5}],
    "SpawnPositions": [)" + places + R"(],
    "SpawnPositionsTeamRed": [)" + red + R"(],
    "SpawnPositionsTeamBlue": [)" + blue + "]}";
}

// Changes the first match only. A text that is not found fails the test, since otherwise a
// reworded validMap would quietly pass through unbroken.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(MapFile, AWellFormedFileReadsWithEverything) {
  auto map = ParseMapData(validMap());
  ASSERT_TRUE(map) << map.error().message;
  EXPECT_EQ(map->MapName, "Test");
  EXPECT_EQ(map->sea.maxX, 800.0f);
  ASSERT_EQ(map->islands.size(), 1u);
  EXPECT_EQ(map->islands[0].seed, 7u);
  EXPECT_EQ(map->spawnPositions.size(), 12u);
  EXPECT_EQ(map->spawnPositionsTeamBlue[3].heading, 270.0f);
  EXPECT_NEAR(map->skyZenith.b, 0xA0 / 255.0f, 1e-6);
}

TEST(MapFile, AWrongFileSaysWhatIsWrong) {
  const std::string good = validMap();
  struct Case {
    std::string text;
    std::string says;
  };
  // Messages name the value by its path, with list entries counted from 0. The numbers are picked
  // to break one rule each: maxX -900 falls below minX -800, the place at 30, 40 is only 50 from
  // the middle of an island of radius 150, and removing one place from 12 or 8 goes below the
  // least count.
  const std::vector<Case> cases = {
      {"{ not json", "not valid JSON"},
      {"[1, 2]", "not a JSON object"},
      {replaced(good, R"("MapName": "Test",)", ""), "\"MapName\" is missing"},
      {replaced(good, R"("Test")", R"("Isles/Of/Doom")"), "MapName"},
      {replaced(good, R"("maxX": 800)", R"("maxX": -900)"), "sea"},
      {replaced(good, R"("color": "#204060")", R"("color": "seaweed")"), "water.color"},
      {replaced(good, R"("radius": 150)", R"("radius": "big")"), "islands[0].radius"},
      {replaced(good, R"("height": 60)", R"("height": -5)"), "islands[0].height"},
      {replaced(good, R"("roughness": 0.5)", R"("roughness": 3)"), "islands[0].roughness"},
      {replaced(good, "[-500, 400, 0],", ""), "SpawnPositions: has 11 places"},
      {replaced(good, "[-500, 400, 0]", "[-500, 400]"), "SpawnPositions[0]"},
      {replaced(good, "[-500, 400, 0]", "[-2000, 400, 0]"), "SpawnPositions[0]: lies outside the sea"},
      {replaced(good, "[-500, 400, 0]", "[30, 40, 0]"), "SpawnPositions[0]: lies on or too near island 0"},
      {replaced(good, "[600, -350, 270],", ""), "SpawnPositionsTeamBlue: has 7 places"},
  };
  for (const Case& c : cases) {
    auto map = ParseMapData(c.text);
    ASSERT_FALSE(map) << c.says;
    EXPECT_NE(map.error().message.find(c.says), std::string::npos) << map.error().message;
  }
}

TEST(MapFile, TheIndexNamesOnlyPlainFilesBesideIt) {
  auto good = ParseMapIndex(R"({"rotation": ["a.json", "storm_cape-2.json"]})");
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, (std::vector<std::string>{"a.json", "storm_cape-2.json"}));
  // An entry must be a string holding a bare .json file name. A folder part, another ending or a
  // number makes the index fail to parse, whereas a well-named file that does not exist is only
  // skipped later by MapLibrary.
  for (const char* bad : {R"({"rotation": ["../secret.json"]})", R"({"rotation": ["/etc/x.json"]})",
                          R"({"rotation": ["maps/a.json"]})", R"({"rotation": ["a.txt"]})", R"({"rotation": [3]})",
                          R"({"maps": []})", "nonsense"})
    EXPECT_FALSE(ParseMapIndex(bad)) << bad;
}

// A temporary maps folder with an index and the files given.
class MapFolder {
 public:
  // mkdtemp writes the unique name over the X characters in place, so it needs the string's own
  // buffer, and path_ is taken from the pattern only after it succeeds.
  MapFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "salvo-maps-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~MapFolder() {
    // The overload with an error code reports failure without throwing a filesystem error out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before Load
  // reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(path_ / name) << text; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(MapLibrary, AWrongMapIsLeftOutAndTheOthersStillPlay) {
  MapFolder folder;
  // Only two of the five entries survive: broken.json lacks its islands key, missing.json is never
  // written, and again.json repeats the MapName One, which a template can carry only once. The
  // order of the index is kept.
  folder.write("index.json", R"({"rotation": ["one.json", "broken.json", "missing.json", "again.json", "two.json"]})");
  folder.write("one.json", validMap("One"));
  folder.write("broken.json", replaced(validMap("Broken"), R"("islands")", R"("isles")"));
  folder.write("again.json", validMap("One"));
  folder.write("two.json", validMap("Two"));

  Device device{{.name = "maps", .logLevel = "off"}};
  Device::Scope scope(device);
  ASSERT_TRUE(MapLibrary::Load(device, folder.path()));
  const auto& rotation = MapLibrary::Rotation(device);
  ASSERT_EQ(rotation.size(), 2u);
  EXPECT_EQ(rotation[0].MapName, "One");
  EXPECT_EQ(rotation[1].MapName, "Two");
  EXPECT_TRUE(device.templates().Has("Two"));
  EXPECT_FALSE(device.templates().Has("Broken"));

  MapFolder empty;
  EXPECT_FALSE(MapLibrary::Load(device, empty.path())) << "no index, no maps";
  // A failed load also empties the rotation left by the earlier one, so no old maps stay in play.
  EXPECT_TRUE(MapLibrary::Rotation(device).empty());
}

// Every map of the game, built as the battle builds it.
TEST(ShippedMaps, EveryMapBuildsWithItsPlacesOnOpenWater) {
  Device device{{.name = "maps", .logLevel = "warn"}};
  Device::Scope scope(device);
  ASSERT_TRUE(MapLibrary::Load(device, mapsDirectory()));
  const auto& rotation = MapLibrary::Rotation(device);
  ASSERT_GE(rotation.size(), 6u);

  for (const Map& map : rotation) {
    SCOPED_TRACE(map.MapName);
    GameObject* built = device.templates().Instantiate(map.MapName);
    ASSERT_NE(built, nullptr);
    // Fetched anew after each build, since every map bakes its own mesh.
    NavMesh* nav = device.local<Navigation>().mesh();
    ASSERT_NE(nav, nullptr) << "the map's navigation mesh is baked when it is built";

    int islands = 0;
    for (Transform* child : built->transform().children()) {
      if (!child->gameObject().CompareTag("Mountain")) continue;
      ++islands;
      EXPECT_EQ(child->gameObject().layer(), game::Layers::Mountains);
      EXPECT_NE(child->gameObject().GetComponent<MeshCollider>(), nullptr);
      EXPECT_NE(child->gameObject().GetComponent<MeshFilter>(), nullptr);
    }
    EXPECT_EQ(islands, static_cast<int>(MapLibrary::Find(device, map.MapName)->data.islands.size()));

    for (auto [holder, fewest] : {std::pair{"SpawnPositions", 12}, {"SpawnPositionsTeamRed", 8}, {"SpawnPositionsTeamBlue", 8}}) {
      Transform* places = built->transform().Find(holder);
      ASSERT_NE(places, nullptr) << holder;
      EXPECT_GE(places->childCount(), fewest) << holder;
      for (Transform* place : places->children()) {
        const Vector3 p = place->position();
        // The ray runs from 500 above the place to 500 below, so it meets land over the place as
        // well as land at sea level.
        EXPECT_FALSE(Physics::Raycast(p + Vector3{0, 500, 0}, Vector3::down(), 1000, LayerMask::Of(game::Layers::Mountains)))
            << holder << " " << place->gameObject().name() << " lies on land";
        Vector3 onMesh;
        // The mesh must come within one unit of the place. This adds to the ray test, which sees
        // only islands and not water that ships cannot sail.
        EXPECT_TRUE(nav->SamplePosition(p, 1.0f, onMesh)) << holder << " " << place->gameObject().name() << " is not open water";
      }
    }

    // Most places have another within reach, so a ship coming back finds the fight.
    Transform* ffa = built->transform().Find("SpawnPositions");
    int inReach = 0;
    for (Transform* a : ffa->children())
      for (Transform* b : ffa->children()) {
        const float d = Vector3::Distance(a->position(), b->position());
        // The same open range that GetEmtySpawnPoint asks for, so a ship at one place leaves the
        // other open to a returning player. The break counts each place once, however many
        // neighbours it has.
        if (a != b && d > 200 && d < 500) {
          ++inReach;
          break;
        }
      }
    EXPECT_GT(inReach, ffa->childCount() / 2);

    // The players take the first three places at a map change: near each other and facing
    // inwards, so that they meet early in the map.
    for (int a = 0; a < 3; ++a) {
      const Transform* from = ffa->GetChild(a);
      Vector3 middle = Vector3::zero();
      for (int b = 0; b < 3; ++b) {
        middle += ffa->GetChild(b)->position() / 3.0f;
        EXPECT_LT(Vector3::Distance(from->position(), ffa->GetChild(b)->position()), 550.0f) << "places " << a << " and " << b;
      }
      // A dot product of 0.9 allows about 26 degrees off. The middle includes the place itself,
      // which only shortens the vector: it still points at the midpoint of the other two.
      EXPECT_GT(Vector3::Dot(from->forward(), (middle - from->position()).normalized()), 0.9f) << "place " << a << " faces the others";
    }

    // The two teams start on opposite sides, facing each other.
    const Transform* red = built->transform().Find("SpawnPositionsTeamRed")->GetChild(0);
    const Transform* blue = built->transform().Find("SpawnPositionsTeamBlue")->GetChild(0);
    // Only the sign matters, so the vector is not normalized: above zero means the other side lies
    // within 90 degrees of straight ahead.
    EXPECT_GT(Vector3::Dot(red->forward(), blue->position() - red->position()), 0.0f);
    EXPECT_GT(Vector3::Dot(blue->forward(), red->position() - blue->position()), 0.0f);
    EXPECT_GT(Vector3::Distance(red->position(), blue->position()), 800.0f);

    // Removed and stepped before the next build, or the rays of the next map could hit these
    // islands.
    device.scene().Destroy(*built);
    device.step();
  }
}

}  // namespace
