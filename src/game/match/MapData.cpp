/*
 * Turns the text of a map file into a MapData, and the text of the rotation file into a list of
 * file names, refusing whatever fails a check. LoadMapFile reads the file and hands its text to
 * ParseMapData, which walks the JSON with a single Reader. The Reader keeps the first error, so
 * most fields are read without a test in between and the outcome is decided at the end. The sea
 * and the islands have to be read before the spawn lists, because each spawn place is checked
 * against both.
 */
#include "game/match/MapData.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/ui/RichText.h"

namespace game {

namespace {

using nlohmann::json;

// The largest finite float, so a field without limits of its own still refuses a number such as
// 1e39, which a float cannot hold.
constexpr float kNoLimit = std::numeric_limits<float>::max();

// Reads the fields of a map file, keeping the first thing that is wrong and where.
class Reader {
 public:
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Later errors are dropped, so the message names the first field that went wrong and not what
  // followed from it. The stored text always holds at least ": ", which is why ok() can go by the
  // string being empty.
  void fail(std::string_view where, std::string_view what) {
    if (error_.empty()) error_ = fmt::format("{}: {}", where, what);
  }

  // Null means "skip this field", whether it was required or not; only a required one also records
  // an error. A key that is there with a JSON null counts as present and then fails its type
  // check, even where it is optional. The pointer leads into the parsed document and lives no
  // longer than it.
  const json* member(const json& object, const char* key, std::string_view where, bool required = true) {
    auto it = object.find(key);
    if (it == object.end()) {
      if (required) fail(where, fmt::format("\"{}\" is missing", key));
      return nullptr;
    }
    return &*it;
  }

  // Both limits are allowed values. The 0 returned on failure is only a filler: the recorded error
  // keeps the map from being handed out.
  float number(const json& value, std::string_view where, float min = -kNoLimit, float max = kNoLimit) {
    if (!value.is_number()) {
      fail(where, "is not a number");
      return 0.0f;
    }
    const double v = value.get<double>();
    // Checked as a double before the cast, since converting a double beyond a float's range is
    // undefined.
    if (!std::isfinite(v) || v < min || v > max) {
      fail(where, fmt::format("{} is out of range", v));
      return 0.0f;
    }
    return static_cast<float>(v);
  }
  // An absent key leaves `out` as it was, which is how optional fields keep the defaults of
  // MapData.
  void number(const json& object, const char* key, std::string_view where, float& out, float min = -kNoLimit,
              float max = kNoLimit, bool required = true) {
    if (const json* v = member(object, key, where, required)) out = number(*v, fmt::format("{}.{}", where, key), min, max);
  }

  void colour(const json& object, const char* key, std::string_view where, engine::Color& out, bool required = true) {
    const json* v = member(object, key, where, required);
    if (!v) return;
    const std::string at = fmt::format("{}.{}", where, key);
    if (!v->is_string() || !engine::RichText::ParseColor(v->get<std::string>(), out))
      fail(at, "is not a colour (\"#RRGGBB\", \"#RRGGBBAA\" or a colour name)");
  }

  const json* object(const json& parent, const char* key, std::string_view where, bool required = true) {
    const json* v = member(parent, key, where, required);
    if (v && !v->is_object()) {
      fail(fmt::format("{}.{}", where, key), "is not an object");
      return nullptr;
    }
    return v;
  }

 private:
  std::string error_;
};

// Needs map.sea and map.islands filled in. Places are added to `out` in file order, which matters
// because ships are placed by index, and the first bad entry ends the reading.
void readSpawnList(Reader& r, const json& root, const char* key, std::size_t minimum, const MapData& map,
                   std::vector<SpawnPlace>& out) {
  const json* list = r.member(root, key, "map");
  if (!list) return;
  if (!list->is_array()) return r.fail(key, "is not a list of [x, z, heading]");
  for (std::size_t i = 0; i < list->size() && r.ok(); ++i) {
    const json& entry = (*list)[i];
    const std::string at = fmt::format("{}[{}]", key, i);
    if (!entry.is_array() || entry.size() != 3) return r.fail(at, "is not [x, z, heading]");
    SpawnPlace p{r.number(entry[0], at + ".x"), r.number(entry[1], at + ".z"), r.number(entry[2], at + ".heading")};
    if (!r.ok()) return;
    const engine::SeaArea& sea = map.sea;
    if (p.x <= sea.minX || p.x >= sea.maxX || p.z <= sea.minZ || p.z >= sea.maxZ) return r.fail(at, "lies outside the sea");
    for (std::size_t k = 0; k < map.islands.size(); ++k) {
      const IslandShape& island = map.islands[k];
      // Measured from the full radius, whatever the roughness takes off the outline. For an island
      // of radius 100, a place 139 from its centre is refused and one at 140 is taken.
      if (std::hypot(p.x - island.x, p.z - island.z) < island.radius + MapData::kSpawnClearance)
        return r.fail(at, fmt::format("lies on or too near island {}", k));
    }
    out.push_back(p);
  }
  if (r.ok() && out.size() < minimum) r.fail(key, fmt::format("has {} places; a map needs at least {}", out.size(), minimum));
}

}  // namespace

engine::Result<MapData> ParseMapData(std::string_view text) {
  // With exceptions off, bad JSON comes back as a discarded value instead of being thrown.
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) return engine::Error{"the file is not valid JSON"};
  if (!root.is_object()) return engine::Error{"the file is not a JSON object"};

  Reader r;
  MapData map;
  if (const json* name = r.member(root, "MapName", "map")) {
    if (!name->is_string() || name->get<std::string>().empty()) r.fail("MapName", "is not a name");
    else map.MapName = name->get<std::string>();
    if (map.MapName.find('/') != std::string::npos) r.fail("MapName", "may not hold '/' (it names an object)");
  }

  if (const json* sea = r.object(root, "sea", "map")) {
    r.number(*sea, "minX", "sea", map.sea.minX);
    r.number(*sea, "minZ", "sea", map.sea.minZ);
    r.number(*sea, "maxX", "sea", map.sea.maxX);
    r.number(*sea, "maxZ", "sea", map.sea.maxZ);
    // The same test catches swapped ends: minX 300 with maxX -300 gives a width of -600, which is
    // below 500. It waits for ok() so that it never judges filler values.
    if (r.ok() && (map.sea.maxX - map.sea.minX < 500.0f || map.sea.maxZ - map.sea.minZ < 500.0f))
      r.fail("sea", "is smaller than 500 x 500 units, or min is not below max");
    map.sea.level = 0.0f;
  }

  if (const json* water = r.object(root, "water", "map")) {
    r.colour(*water, "color", "water", map.waterColor);
    r.colour(*water, "deepColor", "water", map.waterDeepColor, false);
    r.number(*water, "waveHeight", "water", map.waveHeight, 0.0f, 5.0f, false);
  }
  if (const json* sky = r.object(root, "sky", "map")) {
    r.colour(*sky, "zenith", "sky", map.skyZenith);
    r.colour(*sky, "horizon", "sky", map.skyHorizon);
  }
  r.colour(root, "ambient", "map", map.ambient);
  if (const json* land = r.object(root, "land", "map", false)) {
    r.colour(*land, "sand", "land", map.land.sand, false);
    r.colour(*land, "grass", "land", map.land.grass, false);
    r.colour(*land, "rock", "land", map.land.rock, false);
  }

  if (const json* islands = r.member(root, "islands", "map")) {
    if (!islands->is_array()) r.fail("islands", "is not a list");
    // ok() is tested before the size, so a value that is not a list is never indexed. An empty
    // list is accepted and gives a map of open sea.
    for (std::size_t i = 0; r.ok() && i < islands->size(); ++i) {
      const json& entry = (*islands)[i];
      const std::string at = fmt::format("islands[{}]", i);
      if (!entry.is_object()) {
        r.fail(at, "is not an object");
        break;
      }
      IslandShape island;
      float seed = 1.0f;
      r.number(entry, "x", at, island.x);
      r.number(entry, "z", at, island.z);
      r.number(entry, "radius", at, island.radius, 10.0f, 1000.0f);
      r.number(entry, "height", at, island.height, 2.0f, 500.0f);
      r.number(entry, "seed", at, seed, 0.0f, 4294967295.0f);
      r.number(entry, "roughness", at, island.roughness, 0.0f, 1.0f, false);
      island.seed = static_cast<std::uint32_t>(seed);
      map.islands.push_back(island);
    }
  }

  // Each list is read only while all before it was good, since its places are measured against the
  // sea and the islands.
  if (r.ok()) readSpawnList(r, root, "SpawnPositions", MapData::kMinSpawnPlaces, map, map.spawnPositions);
  if (r.ok()) readSpawnList(r, root, "SpawnPositionsTeamRed", MapData::kMinTeamSpawnPlaces, map, map.spawnPositionsTeamRed);
  if (r.ok()) readSpawnList(r, root, "SpawnPositionsTeamBlue", MapData::kMinTeamSpawnPlaces, map, map.spawnPositionsTeamBlue);

  if (!r.ok()) return engine::Error{r.error()};
  return map;
}

namespace {

engine::Result<std::string> readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return engine::Error{fmt::format("cannot read {}", file.string())};
  std::ostringstream text;
  // An empty file gives an empty string here, which ParseMapData then refuses as invalid JSON.
  text << in.rdbuf();
  return text.str();
}

}  // namespace

engine::Result<MapData> LoadMapFile(const std::filesystem::path& file) {
  auto text = readText(file);
  // This error already names the file, so it goes on unchanged. A parse error knows only its field
  // and gets the file name put in front, as in "map file a.json: sea.minX: is not a number".
  if (!text) return text.error();
  auto map = ParseMapData(*text);
  if (!map) return engine::Error{fmt::format("map file {}: {}", file.string(), map.error().message)};
  return map;
}

// One bad entry refuses the whole index, whereas a map file that does not read costs only that
// map. An empty list is no error here.
engine::Result<std::vector<std::string>> ParseMapIndex(std::string_view text) {
  const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded() || !root.is_object()) return engine::Error{"the map index is not a JSON object"};
  auto it = root.find("rotation");
  if (it == root.end() || !it->is_array()) return engine::Error{"the map index has no \"rotation\" list"};
  std::vector<std::string> files;
  for (const json& entry : *it) {
    if (!entry.is_string()) return engine::Error{"the map index lists something that is not a file name"};
    const std::string name = entry.get<std::string>();
    // "bay.json" passes. ".json" is too short at five characters, "sub/bay.json" holds a character
    // outside the set, and "a..b.json" is refused for its two dots.
    const bool plain = name.size() > 5 && name.ends_with(".json") &&
                       name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") ==
                           std::string::npos &&
                       name.find("..") == std::string::npos;
    if (!plain) return engine::Error{fmt::format("the map index names \"{}\", which is not a plain .json file name", name)};
    files.push_back(name);
  }
  return files;
}

}  // namespace game
