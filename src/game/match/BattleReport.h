#pragma once
// What one device knows of a battle at a moment: the server time and every ship with its
// view, template, captain, state and score. The headless game prints it as a scoreboard and
// writes it as JSON for tests and bots.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Device.h"
#include "engine/math/Math.h"

namespace game {

struct BattleReport {
  struct Ship {
    int view = 0;
    std::string templateName;
    std::string name;
    bool active = false;
    int health = 0;
    engine::Vector3 position;
    int points = 0;
    int kills = 0;
    int deaths = 0;
    int team = -1;  // team battle: 0 red, 1 blue
  };
  // Team battle only: the teams by player id, and the winner (0 red, 1 blue) once decided.
  bool teamBattle = false;
  std::vector<int> red, blue;
  std::optional<int> winner;
  double serverTime = 0.0;
  int localActor = 0;  // this device's player number in the room
  int masterActor = 0;
  std::vector<Ship> ships;  // in the order the ships joined the battle on this device
  int mapIndex = -1;         // the map built here; -1 before any
  int mapSecondsLeft = 0;    // until the map ends, or between maps until the next starts
  bool betweenMaps = false;

  static BattleReport Collect(engine::Device& device);
  // {"server_time": s, "local_actor": a, "master_actor": m, "ships": [{"view", "template", "name", "active", "health",
  //  "position": [x, y, z], "points", "kills", "deaths"}], "map": {"index", "seconds_left", "between_maps"}};
  //  a team battle adds each ship's "team" ("red" or "blue"), "teams": {"red": [ids],
  //  "blue": [ids]} and "winner": "red", "blue" or null.
  nlohmann::json toJson() const;
  // The ships by points, highest first, as lines of text.
  std::string scoreboardText() const;
};

}  // namespace game
