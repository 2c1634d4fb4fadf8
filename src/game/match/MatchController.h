#pragma once
// What a battle's ships and its map ask of the match controller on the "_Scripts" object:
// the free-for-all controller, the team battle controller, or a test's stand-in.
#include "engine/core/GameObject.h"

namespace game {

// The fixed view numbers of the battle scene's own networked objects: the same on every
// device from the moment the scene loads, below 1000 so no player's objects can take them.
inline constexpr int kMatchControllerViewId = 1;  // the match controller on "_Scripts"
inline constexpr int kChatViewId = 2;             // the battle chat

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
  // The map countdown reached zero on this device (the master client ends the map).
  virtual void MapEnd() {}
  // The countdown to the next map reached zero on this device (the master client starts it).
  virtual void ChangeMap() {}
};

}  // namespace game
