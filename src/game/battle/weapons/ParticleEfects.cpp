/*
 * Hands out pooled projectiles and fires, and plays effects at points near enough to the camera.
 * Awake publishes the scene's instance and builds the idle projectiles; Start looks up the main
 * camera, and while there is none every point counts as in view. Requests for balls and fires go
 * through handOut, which reuses an inactive object or has make build one. The lists keep their
 * references while objects are out, so an object becomes free again simply by being switched off.
 */
#include "game/battle/weapons/ParticleEfects.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/battle/weapons/ChooseAttack.h"
#include "game/shared/SceneInstance.h"

namespace game {

// Static callers have no component to ask for a device, so the current one is used; with none the
// result is null.
ParticleEfects* ParticleEfects::Instance() {
  engine::Device* d = engine::Device::currentOrNull();
  return d ? SceneInstance<ParticleEfects>::get(*d) : nullptr;
}

void ParticleEfects::Awake() {
  SceneInstance<ParticleEfects>::set(*this);
  // PlayWaterSplashAtPoint reaches this by name through Invoke, so the two strings must stay the
  // same.
  expose("splashSoundReady", [this] { isWaterSplashSoundReady = true; });
  // An unknown template leaves its list empty here; handOut deals with that when a ball is asked
  // for.
  for (int i = 0; i < kPoolSize; ++i) {
    if (engine::GameObject* o = make(BallLongRangeTemplate)) LongRangeBalls.emplace_back(*o);
    if (engine::GameObject* o = make(BallShortRangeTemplate)) ShortRangeBalls.emplace_back(*o);
    if (engine::GameObject* o = make(HarpoonTemplate)) HarpoonBalls.emplace_back(*o);
  }
}

void ParticleEfects::Start() {
  if (engine::Camera* cam = engine::Camera::main(device())) mainCameraTransform = &cam->transform();
}

void ParticleEfects::OnEnable() { StartEveryFixedStep(&ParticleEfects::puffTrails); }

bool ParticleEfects::puffTrails(engine::Component& self) {
  auto& fx = static_cast<ParticleEfects&>(self);
  engine::Vector3 camera;
  SmokeTrails::Pass pass;
  // With no camera pass.camera stays null, which SmokeTrails takes as every puff in view. It
  // points at a local, so the pass must not outlive this call.
  if (fx.mainCameraTransform) {
    camera = fx.mainCameraTransform->position();
    pass.camera = &camera;
  }
  pass.viewDistance = fx.BallLongRangeSmokeViewDistance;
  pass.longRange = fx.BallLongRangeSmoke.get();
  pass.smallRange = fx.BallSmallRangeSmoke.get();
  fx.smokeTrails_.puff(pass, fx.device().time().fixedStepCount);
  return true;
}

engine::GameObject* ParticleEfects::make(const std::string& templateName) {
  engine::GameObject* o = device().templates().Build(templateName);
  if (!o) return nullptr;
  // Made idle: a pooled object wakes on its first use.
  o->SetActive(false);
  if (Pool) o->transform().SetParent(Pool.get(), false);
  scene().Wake(*o);
  return o;
}

engine::GameObject& ParticleEfects::handOut(std::vector<engine::Ref<engine::GameObject>>& list,
                                            const std::string& templateName) {
  engine::GameObject* found = nullptr;
  // References to destroyed objects are passed over but stay in the list. With 50 balls all
  // active, the next request finds none, builds one and appends it, and the list holds 51 from
  // then on.
  for (const auto& o : list)
    if (o && !o->activeSelf()) {
      found = o.get();
      break;
    }
  if (!found) {
    found = make(templateName);
    if (!found) {
      // No template: a bare object, so that callers always get one (and log why).
      device().log().error("pool: no template {}", templateName);
      found = &scene().CreateGameObject(templateName);
      found->SetActive(false);
    }
    list.emplace_back(*found);
  }
  found->SetActive(true);
  found->transform().SetParent(nullptr, true);
  return *found;
}

engine::GameObject& ParticleEfects::GetLongRangeBall() {
  // Without a ChooseAttack the ordinary balls are used.
  ChooseAttack* choice = ChooseAttack::instance();
  if (choice && choice->attackNo == 1) return handOut(HarpoonBalls, HarpoonTemplate);
  return handOut(LongRangeBalls, BallLongRangeTemplate);
}

engine::GameObject& ParticleEfects::GetShortRangeBall() { return handOut(ShortRangeBalls, BallShortRangeTemplate); }

engine::GameObject* ParticleEfects::GetGoldToGet() {
  // Unlike handOut this never builds a replacement, so callers must be ready for null.
  for (const auto& o : GoldsToGet)
    if (o && !o->activeSelf()) {
      o->SetActive(true);
      return o.get();
    }
  return nullptr;
}

engine::GameObject* ParticleEfects::GetBurningSpot() {
  // Asked first because handOut answers a missing template with an error and a bare object; here
  // the caller gets null instead.
  if (!device().templates().Has(BurningSpotTemplate)) return nullptr;
  return &handOut(BurningSpots, BurningSpotTemplate);
}

void ParticleEfects::ReleaseBurningSpot(engine::GameObject& fire) {
  // Moving the fire under Pool takes it off its hull; switching it off is what lets handOut find
  // it again.
  fire.transform().SetParent(Pool.get(), true);
  fire.SetActive(false);
}

bool ParticleEfects::inView(engine::Vector3 point, float viewDistance) const {
  // The limit itself is out of view: with a view distance of 600, a point at 599 passes and one at
  // 600 does not.
  if (!mainCameraTransform) return true;
  return engine::Vector3::Distance(mainCameraTransform->position(), point) < viewDistance;
}

void ParticleEfects::emit(const engine::Ref<engine::ParticleEmitter>& emitter, engine::Vector3 point, int count) {
  if (emitter) emitter->EmitAt(point, count);
}

void ParticleEfects::playSound(const std::string& templateName, engine::Vector3 point) {
  if (PooledSound* s = sounds_.take(device(), templateName, Pool.get())) s->PlayAt(point, nullptr);
}

void ParticleEfects::PlayExplosionAtPoint(engine::Vector3 point) {
  if (!inView(point, ExplosionViewDistance)) return;
  playSound(ExplosionSound, point);
  emit(ExplosionParticles, point, 20);
}

void ParticleEfects::PlayWaterSplashAtPoint(engine::Vector3 point) {
  if (!inView(point, WaterSplashViewDistance)) return;
  // Only the sound is held back: a splash 0.02 s after a heard one still throws its particles,
  // silently. Splashes out of view have returned already and do not use up the sound.
  if (isWaterSplashSoundReady) {
    playSound(WaterSplashSound, point);
    isWaterSplashSoundReady = false;
    Invoke("splashSoundReady", kSplashSoundPause);
  }
  emit(WaterSplashParticles, point, 15);
  emit(WaterSplashWaveParticles, point, 2);
}

void ParticleEfects::PlayShipWaveAtPoint(engine::Vector3 point) {
  if (inView(point, ShipsFireViewDistance)) emit(ShipWaves, point, 1);
}

void ParticleEfects::PlayShipsFireAtPoint(engine::Vector3 point) {
  if (!inView(point, ShipsFireViewDistance)) return;
  emit(ShipsFire, point, 1);
  // One flag serves all fires. It starts false, so the first call in view adds smoke, the second
  // does not, the third does; calls out of view leave it alone.
  isSmokeParticle = !isSmokeParticle;
  if (isSmokeParticle) emit(ShipsFireSmoke, point + engine::Vector3(0.0f, 0.8f, 0.0f), 1);
}

void ParticleEfects::PlayBallLongRangeSmokeAtPoint(engine::Vector3 point) {
  if (inView(point, BallLongRangeSmokeViewDistance)) emit(BallLongRangeSmoke, point, 1);
}

void ParticleEfects::PlayBallSmallRangeSmokeAtPoint(engine::Vector3 point) {
  if (inView(point, BallLongRangeSmokeViewDistance)) emit(BallSmallRangeSmoke, point, 1);
}

void ParticleEfects::PlayShipExplosionAtPoint(engine::Vector3 point) {
  if (inView(point, BallLongRangeSmokeViewDistance)) emit(ShipExplosion, point, 30);
}

void ParticleEfects::PlayShipExplosionTrailAtPoint(engine::Vector3 point) {
  if (inView(point, BallLongRangeSmokeViewDistance)) emit(ShipExplosionSmokeTrail, point, 1);
}

}  // namespace game
