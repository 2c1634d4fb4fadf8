/*
 * Decides when a level is won, moving endState_ from 0 to 1 when the tally runs out and to 2 when
 * the panel appears. The tally and the completion flag live on the device, so Awake resets both
 * before the chosen level is shown.
 */
#include "game/levels/Level_Manager.h"

#include "engine/core/GameObject.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/levels/LevelAdverts.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/LevelPrefs.h"
#include "game/shared/SceneInstance.h"

namespace game {

Level_Manager* Level_Manager::instance() { return SceneInstance<Level_Manager>::get(); }

bool Level_Manager::levelcomplete() { return engine::Device::current().local<LevelState>().levelcomplete; }

void Level_Manager::Awake() {
  SceneInstance<Level_Manager>::set(*this);
  device().local<LevelState>().levelcomplete = false;
  device().local<LevelTally>() = {};
  ShowChosenLevel();
}

void Level_Manager::ShowChosenLevel() {
  hasLevel_ = false;
  for (auto& l : levels)
    if (l) l->SetActive(false);
  for (auto& r : routes)
    if (r) r->SetActive(false);
  const int chosen = LevelPrefs::SelectedLevel();
  auto at = [chosen](std::vector<engine::Ref<engine::GameObject>>& list) -> engine::GameObject* {
    return chosen >= 0 && chosen < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(chosen)].get() : nullptr;
  };
  if (engine::GameObject* level = at(levels)) {
    level->SetActive(true);
    hasLevel_ = true;
  } else if (!levels.empty()) {
    // An empty list is not reported, because Awake can run this before the scene has filled it.
    device().log().error("levels: there is no level {} to play", chosen);
  }
  if (engine::GameObject* route = at(routes)) route->SetActive(true);
}

void Level_Manager::Update() {
  if (endState_ != 0 || !hasLevel_) return;
  const LevelTally& t = LevelGoals::tally(device());
  // Zero enemies alone is not enough, since a fresh tally is 0 too until LevelGoals has counted.
  if (!t.counted || t.totalMonsters > 0) return;
  device().local<LevelState>().levelcomplete = true;
  // Set before the coroutine starts, so the next Update returns at once and the panel is scheduled
  // a single time.
  endState_ = 1;
  StartCoroutine(showPanel());
}

engine::Co Level_Manager::showPanel() {
  co_await engine::waitSeconds(kPanelDelay);
  showInterstitial(device(), "level complete");
  if (levelComplete) levelComplete->SetActive(true);
  endState_ = 2;
}

}  // namespace game
