/*
 * Takes a creature from its last hit to its removal: TakeHit sets dying_, Update lowers the
 * creature while that flag stands, and the removal coroutine ends it after its wait.
 */
#include "game/levels/Monster_Health.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Animator.h"
#include "game/levels/LevelGoals.h"

namespace game {

void Monster_Health::TakeHit() {
  heatlh -= takeDamage;
  // With 30 health and 10 a hit, the third hit gets past this line. dying_ keeps later hits from
  // starting a second removal and a second count-off.
  if (heatlh > 0 || dying_) return;
  dying_ = true;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetTrigger("IsDead");
  // Dead creatures are no target.
  if (engine::Transform* point = transform().Find("TargetPoint")) scene().Destroy(point->gameObject());
  StartCoroutine(removal());
}

engine::Co Monster_Health::removal() {
  co_await engine::waitSeconds(kRemovalDelay);
  engine::Transform* holder = transform().parent();
  scene().Destroy(holder ? holder->gameObject() : gameObject());
  LevelGoals::CountOff(device());
}

void Monster_Health::Update() {
  if (!dying_) return;
  engine::Vector3 p = transform().localPosition();
  p.y -= kSinkSpeed * device().time().deltaTime;
  transform().setLocalPosition(p);
}

}  // namespace game
