#pragma once
// The campaign as data: data/levels/levels.json lists the levels in order (level 1 first),
// each with its gold prize, the player's start and its enemies: ships that close in and
// fire, and sea creatures. docs/levels.md describes the file.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Result.h"

namespace game {

struct LevelWaypoint {
  float x = 0.0f, z = 0.0f;
};

struct LevelEnemy {
  enum class Kind { Ship, Creature };
  Kind kind = Kind::Ship;
  std::string ship = "Etruscan";  // ships: the class whose look and hull it has
  float x = 0.0f, z = 0.0f, heading = 0.0f;
  // Ships: full health (a hit takes its damage), shot damage, battery range, shots per volley.
  int health = 40;
  int damage = 10;
  float range = 240.0f;
  int volley = 1;
  float speed = 6.0f;
  // Ships: the patrol sailed round while the player is not near; none, or two points or more.
  std::vector<LevelWaypoint> route;
  // Creatures: health, health lost per cannonball, gold per long-range hit, size.
  int heatlh = 30;
  int takeDamage = 10;
  int DamageReward = 5;
  float size = 1.0f;
};

struct LevelSpawn {
  float x = 0.0f, z = 0.0f, heading = 0.0f;
};

struct LevelDefinition {
  int number = 0;      // 1-based, the order in the file
  int levelbonus = 0;  // gold paid on completion
  LevelSpawn spawn;
  std::vector<LevelEnemy> enemies;
};

// The levels of this device, loaded with the game's content.
struct LevelLibrary {
  std::vector<LevelDefinition> levels;
  // Level `number` (1-based), or null.
  const LevelDefinition* find(int number) const;
  int count() const { return static_cast<int>(levels.size()); }
};

// Reads a levels file; the error names the file and the level and field at fault.
engine::Result<std::vector<LevelDefinition>> loadLevels(const std::filesystem::path& file);

// Loads data/levels/levels.json from the content directory into the device's library;
// false, with the reason in the device's log, when it cannot be used (the library is empty).
bool registerLevels(engine::Device& device);

}  // namespace game
