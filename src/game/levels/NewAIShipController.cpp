#include "game/levels/NewAIShipController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/levels/FollowPlayer.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/NewAI.h"
#include "game/levels/RouteFollower.h"

namespace game {

void NewAIShipController::Start() {
  fullHealth_ = std::max(curentHealth, 1);
  if (GuiFollow* plate = GetComponent<GuiFollow>()) {
    HealthBar = plate->HealthBar;
    if (plate->PlayerNameTxt) plate->PlayerNameTxt->setText("");
  }
  if (HealthBar) HealthBar->setFillAmount(1.0f);
}

void NewAIShipController::ApplyDamage(int damage) {
  // A hit removes the damage it carries, as on a player's ship: the shot's damage, or the
  // other ship's health in a collision.
  if (damage < 0) return;
  if (fullHealth_ == 0) fullHealth_ = std::max(curentHealth, 1);
  curentHealth -= damage;
  if (HealthBar) HealthBar->setFillAmount(std::max(0.0f, static_cast<float>(curentHealth) / static_cast<float>(fullHealth_)));
  if (curentHealth > 0) return;
  if (!countedOff_) {
    countedOff_ = true;
    LevelGoals::CountOff(device());
  }
  destroyShip();
}

void NewAIShipController::destroyShip() {
  engine::Transform& t = transform();
  device().templates().Instantiate(ShipExplosion, t.position(), t.rotation());
  isDestroy = true;
  if (auto* route = GetComponent<RouteFollower>()) scene().Destroy(*route);
  if (auto* agent = GetComponent<engine::NavMeshAgent>()) scene().Destroy(*agent);
  if (auto* follow = GetComponent<FollowPlayer>()) scene().Destroy(*follow);
  if (auto* captain = GetComponent<NewAI>()) captain->setEnabled(false);
  // A sunk ship is nobody's target any more, and its plate goes with it.
  if (engine::Transform* point = t.Find("TargetPoint")) scene().Destroy(point->gameObject());
  if (auto* plate = GetComponent<GuiFollow>()) scene().Destroy(*plate);
}

void NewAIShipController::Update() {
  if (!isDestroy) return;
  engine::Vector3 p = transform().position();
  p.y -= kSinkPerFrame;
  transform().setPosition(p);
}

}  // namespace game
