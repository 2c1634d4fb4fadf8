/*
 * Gives a projectile its smoke registration, firing sounds, scoring and return to the pool.
 * Enabling joins the smoke trails and disabling leaves them, so each activation is one stay on the
 * trails. Hits are resolved through the root of the object struck, and shooterIfMine yields a ship
 * only on the device that owns it. That ship is what score expects, because score uses
 * ShootersPhotonView without testing it.
 */
#include "game/battle/weapons/Cannonball.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/battle/ship/EarnedGold.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonView.h"

namespace game {

void Cannonball::OnEnable() {
  // The trail starts with the next physics step.
  if (ParticleEfects* fx = ParticleEfects::Instance()) {
    fx->smokeTrails().add(*this, device().time().fixedStepCount);
    smokeFrom_ = engine::Ref<ParticleEfects>(*fx);
  }
}

void Cannonball::OnDisable() {
  // Leaves the trails of the object joined in OnEnable, not those of the current Instance, which
  // may be another by now.
  if (ParticleEfects* fx = smokeFrom_.get()) fx->smokeTrails().remove(*this);
  smokeFrom_ = {};
}

void Cannonball::autoDestruckt() {
  if (ParticleEfects* fx = ParticleEfects::Instance(); fx && fx->Pool) transform().SetParent(fx->Pool.get(), true);
  gameObject().SetActive(false);
}

void Cannonball::playFiringSounds() {
  auto play = [](const engine::Ref<engine::AudioSource>& source, const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    if (!source || clips.empty()) return;
    // The integer Range has to exclude its upper bound, since size() is one past the last clip.
    source->setClip(clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]);
    source->Play();
  };
  play(CloseSound, CloseSounds);
  play(FarSound, FarSounds);
}

engine::PhysicsWorld& Cannonball::findPhysics() {
  physics_ = &device().local<engine::PhysicsWorld>();
  return *physics_;
}

PhotonView* Cannonball::viewOf(const engine::RaycastHit& hit) {
  return hit.root ? hit.root->gameObject().GetComponent<PhotonView>() : nullptr;
}

ShipController* Cannonball::shipOf(const engine::RaycastHit& hit) {
  return hit.root ? hit.root->gameObject().GetComponent<ShipController>() : nullptr;
}

// Null covers three cases: no view set, a view owned by another device, or an owner without a
// ShipController.
ShipController* Cannonball::shooterIfMine() const {
  PhotonView* v = ShootersPhotonView.get();
  if (!v || !v->isMine()) return nullptr;
  return v->gameObject().GetComponent<ShipController>();
}

bool Cannonball::sameTeam(const ShipController& shooter, const ShipController* target) const {
  return App42Data::of(device()).GAME_TYPE == GameType::TeamBattle && target && target->Team == shooter.Team;
}

void Cannonball::score(ShipController& shooter, PhotonView& target, int damage, int points, bool secure, engine::Vector3 at) {
  // The damage call goes to every device with the shooter's view id, while the points below are
  // added through this device's own copy of the shooter.
  target.RPC("ApplyDamage", net::Target::all(), secure, damage, ShootersPhotonView->viewID());
  if (auto* stats = shooter.GetComponent<ShipGameStats>()) stats->AddPoints(points);
  if (!shooter.IsAi) flyGold(at, points);
}

void Cannonball::flyGold(engine::Vector3 worldPoint, int amount) {
  ParticleEfects* fx = ParticleEfects::Instance();
  engine::GameObject* popup = fx ? fx->GetGoldToGet() : nullptr;
  if (!popup) return;
  auto* gold = popup->GetComponent<EarnedGold>();
  engine::Camera* cam = engine::Camera::main();
  if (!gold || !cam) {
    // The popup has already been handed out, so it is switched off rather than left active with
    // nothing to play.
    popup->SetActive(false);
    return;
  }
  engine::Vector3 s = cam->WorldToScreenPoint(worldPoint);
  // The screen point's z is a depth, not a screen coordinate, so it is dropped.
  gold->StartAnimation({s.x, s.y, 0.0f}, amount);
}

}  // namespace game
