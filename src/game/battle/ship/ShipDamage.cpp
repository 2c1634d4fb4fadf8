// The damage half of the ship: hits, destruction, sinking and collisions.
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/match/MatchController.h"
#include "game/shared/ArgRanges.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PhotonView.h"

namespace game {
namespace {

// Lowered every frame while the ship sinks (per frame, not per second).
constexpr float kSinkPerFrame = 0.06f;
constexpr float kSinkingTime = 4.0f;
constexpr float kRespawnTime = 5.0f;

}  // namespace

void ShipController::onApplyDamage(int damage, int playerId, const PhotonMessageInfo& info) {
  auto& net = device().local<PhotonNetwork>();
  // The attacker is a ship of this room: one the sender drives (its shot or its collision),
  // or, when the ship reports a collision on itself, the ship it ran into. A ship that went
  // while the call was on its way (its player left, the master removed it) still counts for
  // the one who drove it; it is credited with nothing.
  PhotonView* attackerView = net.Find(playerId);
  ShipController* attacker = attackerView ? attackerView->GetComponent<ShipController>() : nullptr;
  const std::optional<net::ActorId> former = attackerView ? std::nullopt : net.formerController(playerId);
  const bool gone = former.has_value();
  bool fromAttacker = (attacker && info.sender == attackerView->controllingActor()) || (gone && info.sender == *former);
  bool fromItself = ((attacker && attacker != this) || gone) && view_ && info.sender == view_->controllingActor();
  if (!fromAttacker && !fromItself) {
    device().log().warn("{}: ApplyDamage from player {} dropped: attacker {} is no ship of the sender's",
                        gameObject().name(), info.sender, playerId);
    return;
  }
  // A gun hit, or a collision carrying the attacker's health.
  int most = gone ? limits::kMaxHealth : std::max(limits::kMaxGunDamage, std::min(attacker->Health(), limits::kMaxHealth));
  if (!limits::within(damage, 0, most)) {
    device().log().warn("{}: ApplyDamage from player {} dropped: damage {} outside 0..{}", gameObject().name(),
                        info.sender, damage, most);
    return;
  }
  ApplyDamage(damage, playerId);
}

void ShipController::ApplyDamage(int damage, int playerId) {
  // A hit removes the damage it carries: the battery's damage, or the other ship's health
  // in a collision.
  setCurentHealth(limits::saturatingSub(CurentHealth(), damage));
  showHealth();
  if (CurentHealth() > 0 || isDestroy) return;

  isDestroy = true;
  Invoke("SinkingStop", kSinkingTime);
  for (const engine::Ref<engine::GameObject>& ship : App42Data::of(device()).ALL_SHIPS) {
    PhotonView* v = ship ? ship->GetComponent<PhotonView>() : nullptr;
    if (!v || v->viewID() != playerId) continue;
    if (ShipGameStats* stats = ship->GetComponent<ShipGameStats>()) stats->AddKills();
    break;
  }
  DestroyShip();
}

void ShipController::DestroyShip() {
  // A ship destroyed by its owner's call (it ran aground there) sinks on this device too.
  if (!isDestroy) {
    isDestroy = true;
    Invoke("SinkingStop", kSinkingTime);
  }
  if (ShipGameStats* stats = GetComponent<ShipGameStats>()) stats->AddDeaths();

  if (isMine()) {
    const App42State& state = App42Data::of(device());
    MatchController* match = matchControllerOf(Scripts.get());
    bool freeForAll = state.GAME_TYPE == GameType::FreeForAll;
    if (!IsAi) {
      if (HUDController* hud = GetComponent<HUDController>()) hud->DeathCamera();
      if (freeForAll && !device().local<LevelState>().levelcomplete && match) match->StartSpawnShip(kRespawnTime);
    } else if (freeForAll && match) {
      match->RespawnAiShip(kRespawnTime, gameObject());
    }
  }

  if (!ShipExplosion.empty()) device().templates().Instantiate(ShipExplosion, transform().position(), transform().rotation());

  if (auto* agent = GetComponent<engine::NavMeshAgent>()) scene().Destroy(*agent);
  if (auto* body = GetComponent<engine::Rigidbody>()) body->setIsKinematic(true);
}

void ShipController::SinkingStop() {
  isDestroy = false;
  isCollided = false;
}

void ShipController::Update() {
  if (isDestroy) transform().Translate({0.0f, -kSinkPerFrame, 0.0f}, engine::Space::World);
}

void ShipController::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag("Mountain") || other.CompareTag("Monster")) {
    // Running aground destroys the ship outright; only its owner tells the others.
    if (!isMine() || isCollided) return;
    isCollided = true;
    isDestroy = true;
    Invoke("SinkingStop", kSinkingTime);
    if (view_) view_->RPC("DestroyShip", net::Target::all(), true);
    return;
  }
  if (other.CompareTag("Ship")) collideWithShip(other);
}

void ShipController::collideWithShip(engine::Collider& other) {
  engine::GameObject& otherRoot = other.root().gameObject();
  if (&otherRoot == &gameObject()) return;
  auto* otherShip = otherRoot.GetComponent<ShipController>();
  auto* otherView = otherRoot.GetComponent<PhotonView>();

  if (App42Data::of(device()).GAME_TYPE == GameType::FreeForAll) {
    if (isTutorial(Scripts.get()) || isLevel(Scripts.get())) {
      // Outside the free-for-all scene the other ship is a levels-mode enemy: each ship takes
      // the other's health, on this device alone. The tutorial's ships have no such enemy.
      LevelsShip* enemy = findOn<LevelsShip>(otherRoot);
      if (!enemy) return;
      int mine = CurentHealth();
      int theirs = enemy->CurentHealth();
      enemy->ApplyDamage(mine);
      ApplyDamage(theirs, 0);
      return;
    }
    if (!isMine()) return;
  } else {
    if (otherShip && otherShip->Team == Team) return;
    // One collision is reported once: by the owner of the ship with the lower view number.
    if (!isMine() || !view_ || !otherView || view_->viewID() >= otherView->viewID()) return;
  }
  if (!view_ || !otherView || !otherShip) return;
  // Both healths as they were when the ships met: the first call already lowers the other's.
  int mine = std::max(0, CurentHealth());
  int theirs = std::max(0, otherShip->CurentHealth());
  otherView->RPC("ApplyDamage", net::Target::all(), false, mine, view_->viewID());
  view_->RPC("ApplyDamage", net::Target::all(), true, theirs, otherView->viewID());
}

}  // namespace game
