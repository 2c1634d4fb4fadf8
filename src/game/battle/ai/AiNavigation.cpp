/*
 * Repeats one loop that sends the navigation agent to the nearest target point afresh, so a moving
 * target is followed in steps.
 */
#include "game/battle/ai/AiNavigation.h"

#include "game/battle/ai/TargetChoice.h"

namespace game {

void AiNavigation::Start() {
  agent = GetComponent<engine::NavMeshAgent>();
  StartCoroutine(follow());
}

engine::Co AiNavigation::follow() {
  for (;;) {
    if (engine::Transform* point = nearestTargetPoint(transform()); point && agent) agent->SetDestination(point->position());
    co_await engine::waitSeconds(choseDirectionSpeed);
  }
}

}  // namespace game
