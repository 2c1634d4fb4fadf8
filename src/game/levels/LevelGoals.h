#pragma once
// The goal of the level on the screen: every enemy in MonstersCount destroyed. The count
// of enemies left lives on the device (`totalMonsters`); each enemy counts itself off once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Object.h"

namespace game {

// The enemies left in the level being played, on this device.
struct LevelTally {
  int totalMonsters = 0;
  bool counted = false;  // the level's goal has set the count (nothing is won before)
};

class LevelGoals final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> MonstersCount;  // the level's enemies
  int levelbonus = 0;                                          // gold paid on completion

  static LevelGoals* instance();
  static LevelTally& tally(engine::Device& device) { return device.local<LevelTally>(); }
  // One enemy fewer.
  static void CountOff(engine::Device& device) { --tally(device).totalMonsters; }

  void Awake() override;
  void Start() override;
};

}  // namespace game
