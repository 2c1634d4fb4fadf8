/*
 * Start stores the enemy count in the device's tally and marks it counted, which lets
 * Level_Manager begin judging the win.
 */
#include "game/levels/LevelGoals.h"

#include "game/shared/SceneInstance.h"

namespace game {

LevelGoals* LevelGoals::instance() { return SceneInstance<LevelGoals>::get(); }

void LevelGoals::Awake() { SceneInstance<LevelGoals>::set(*this); }

void LevelGoals::Start() {
  LevelTally& t = tally(device());
  t.totalMonsters = static_cast<int>(MonstersCount.size());
  t.counted = true;
}

}  // namespace game
