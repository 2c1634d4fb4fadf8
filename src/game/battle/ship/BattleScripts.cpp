/*
 * Finds the battle's controller object by its tag and answers the mode questions through the match
 * controller it carries; with no object or no controller both answer false.
 */
#include "game/battle/ship/BattleScripts.h"

#include "game/match/MatchController.h"

namespace game {

engine::GameObject* findScripts(engine::Scene& scene) { return scene.FindWithTag(kScriptsTag); }

MatchController* matchControllerOf(const engine::Transform* scripts) {
  return scripts ? findOn<MatchController>(scripts->gameObject()) : nullptr;
}

bool isTutorial(const engine::Transform* scripts) {
  const MatchController* m = matchControllerOf(scripts);
  return m && m->IsTutorial();
}

bool isLevel(const engine::Transform* scripts) {
  const MatchController* m = matchControllerOf(scripts);
  return m && m->IsLevel();
}

}  // namespace game
