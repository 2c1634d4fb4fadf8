/*
 * Turns the campaign's JSON into level records and keeps them on the device. The work runs one
 * way: registerLevels finds the path, loadLevels parses and checks the entries, and the result
 * moves into the library, where find looks levels up by number. Loading is all or nothing: the
 * first bad entry ends it with an error that names the level, so a half-read campaign is not
 * stored. Optional values left out of the JSON keep the defaults of the structs.
 */
#include "game/levels/LevelContent.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/Paths.h"

namespace game {
namespace {

using nlohmann::json;

// Reads an optional number into `out`; false when the key holds something else.
template <class T>
bool read(const json& o, const char* key, T& out) {
  // An absent key counts as success and leaves `out` at its default, so a caller that requires the
  // key must test for it separately. A number of another kind is converted: 2.7 read into an int
  // gives 2.
  auto it = o.find(key);
  if (it == o.end()) return true;
  if (!it->is_number()) return false;
  out = it->get<T>();
  return true;
}

std::string fault(const std::filesystem::path& file, int level, const std::string& what) {
  return file.string() + ": level " + std::to_string(level) + ": " + what;
}

}  // namespace

const LevelDefinition* LevelLibrary::find(int number) const {
  // Level 1 sits at index 0, so with 5 levels find(5) returns levels[4], while 0 and 6 give null.
  // The pointer goes stale when registerLevels refills the vector.
  if (number < 1 || number > count()) return nullptr;
  return &levels[static_cast<std::size_t>(number - 1)];
}

engine::Result<std::vector<LevelDefinition>> loadLevels(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return engine::Error{file.string() + ": cannot be read"};
  // With exceptions turned off, a syntax error yields a discarded value, which the next test
  // catches.
  json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array())
    return engine::Error{file.string() + ": not a levels file (an object with a \"levels\" array)"};
  std::vector<LevelDefinition> levels;
  for (const json& entry : doc["levels"]) {
    LevelDefinition level;
    // The number comes from the position, not from the JSON: with two levels already stored this
    // one is 3.
    level.number = static_cast<int>(levels.size()) + 1;
    if (!entry.is_object()) return engine::Error{fault(file, level.number, "not an object")};
    if (!read(entry, "levelbonus", level.levelbonus) || level.levelbonus < 0)
      return engine::Error{fault(file, level.number, "\"levelbonus\" must be a gold amount of 0 or more")};
    if (const auto s = entry.find("spawn"); s != entry.end()) {
      if (!s->is_object() || !read(*s, "x", level.spawn.x) || !read(*s, "z", level.spawn.z) ||
          !read(*s, "heading", level.spawn.heading))
        return engine::Error{fault(file, level.number, "\"spawn\" must be {x, z, heading}")};
    }
    const auto enemies = entry.find("enemies");
    if (enemies == entry.end() || !enemies->is_array() || enemies->empty())
      return engine::Error{fault(file, level.number, "\"enemies\" must list at least one enemy")};
    for (const json& e : *enemies) {
      LevelEnemy enemy;
      // An entry that is not an object gets an empty kind and so falls through to the error below.
      const std::string kind = e.is_object() ? e.value("kind", "") : "";
      if (kind == "ship") {
        enemy.kind = LevelEnemy::Kind::Ship;
        enemy.ship = e.value("ship", enemy.ship);
      } else if (kind == "creature") {
        enemy.kind = LevelEnemy::Kind::Creature;
      } else {
        return engine::Error{fault(file, level.number, "every enemy needs \"kind\": \"ship\" or \"creature\"")};
      }
      bool ok = read(e, "x", enemy.x) && read(e, "z", enemy.z) && read(e, "heading", enemy.heading) &&
                read(e, "health", enemy.health) && read(e, "damage", enemy.damage) && read(e, "range", enemy.range) &&
                read(e, "volley", enemy.volley) && read(e, "speed", enemy.speed) && read(e, "heatlh", enemy.heatlh) &&
                read(e, "takeDamage", enemy.takeDamage) && read(e, "DamageReward", enemy.DamageReward) &&
                read(e, "size", enemy.size);
      if (!ok) return engine::Error{fault(file, level.number, "an enemy's figures must be numbers")};
      if (const auto r = e.find("route"); r != e.end()) {
        if (enemy.kind != LevelEnemy::Kind::Ship)
          return engine::Error{fault(file, level.number, "only ships sail a \"route\"")};
        if (!r->is_array() || r->size() < 2)
          return engine::Error{fault(file, level.number, "a \"route\" lists two waypoints or more")};
        for (const json& w : *r) {
          LevelWaypoint point;
          // read accepts a missing key, so contains is what makes both coordinates compulsory.
          if (!w.is_object() || !w.contains("x") || !w.contains("z") || !read(w, "x", point.x) || !read(w, "z", point.z))
            return engine::Error{fault(file, level.number, "every waypoint of a \"route\" is {x, z}")};
          enemy.route.push_back(point);
        }
      }
      // Both kinds go through the same test; figures left out because they belong to the other
      // kind pass, since their defaults are above 0.
      if (enemy.health <= 0 || enemy.heatlh <= 0 || enemy.takeDamage <= 0 || enemy.volley < 1 || enemy.size <= 0.0f)
        return engine::Error{fault(file, level.number, "an enemy needs health, per-hit damage, volley and size above 0")};
      level.enemies.push_back(enemy);
    }
    levels.push_back(std::move(level));
  }
  if (levels.empty()) return engine::Error{file.string() + ": no levels"};
  return levels;
}

bool registerLevels(engine::Device& device) {
  auto file = platform::contentDirectory(platform::processEnvironment()) / "levels" / "levels.json";
  auto levels = loadLevels(file);
  auto& library = device.local<LevelLibrary>();
  // Emptied before the result is looked at, so a failed reload does not leave the previous levels
  // in play.
  library.levels.clear();
  if (!levels) {
    device.log().error("levels not loaded: {}", levels.error().message);
    return false;
  }
  library.levels = std::move(levels.value());
  return true;
}

}  // namespace game
