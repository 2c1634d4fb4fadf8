/*
 * Steers an enemy ship at the player and starts its captain once it is near. Update measures the
 * distance and applies the chase, near and out-of-range steps in that order. Once isNear is set,
 * this code neither chases nor resets the path again.
 */
#include "game/levels/FollowPlayer.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "game/levels/NewAI.h"

namespace game {

using engine::Vector3;

void FollowPlayer::Start() {
  if (!enemy) enemy = GetComponent<engine::NavMeshAgent>();
  startAt_ = device().time().time + kStartDelay;
}

void FollowPlayer::Update() {
  if (!Player || device().time().time < startAt_) return;
  const Vector3 player = Player->position();
  const float d = Vector3::Distance(transform().position(), player);
  chasing_ = d < kChase;
  if (d < kChase && !isNear && enemy) {
    enemy->SetDestination(player);
    pathReset_ = false;
  }
  if (d < kNear) {
    Vector3 look{player.x - transform().position().x, 0.0f, player.z - transform().position().z};
    transform().setRotation(engine::Quaternion::LookRotation(look));
    if (enemy) enemy->setIsStopped(true);
    if (!isNear) {
      isNear = true;
      if (auto* captain = GetComponent<NewAI>()) captain->StartAi();
    }
  }
  // Done once per lost chase: at 260 units the first frame drops the path and later frames leave
  // the agent alone, until a new chase clears pathReset_.
  if (d >= kChase && !isNear && !pathReset_ && enemy) {
    enemy->setIsStopped(false);
    enemy->ResetPath();
    pathReset_ = true;
  }
}

}  // namespace game
