#pragma once
// What a battle's ships ask of the match controller on the "_Scripts" object: the
// free-for-all controller, the team battle controller, or a test's stand-in.
#include "engine/core/GameObject.h"

namespace game {

class MatchController {
 public:
  virtual ~MatchController() = default;
  // The local player's ship sank: place it again after `respawnTime` seconds.
  virtual void StartSpawnShip(float respawnTime) {}
  // An AI ship sank on the master client: put it back after `respawnTime` seconds.
  virtual void RespawnAiShip(float respawnTime, engine::GameObject& ship) {}
  // The battle is the offline tutorial (no lag compensation).
  virtual bool IsTutorial() const { return false; }
  // The battle is the levels mode.
  virtual bool IsLevel() const { return false; }
};

}  // namespace game
