#pragma once
// The battle scene's pools and shared effects, on the "_Scripts" object: the pooled
// projectiles (long-range balls, harpoons, broadside balls), the gold pop-ups, the fires
// left on hulls and the sound objects, and one shared particle emitter per visual effect.
// Battle code never makes a projectile or a particle system per shot: it asks for a free
// projectile here and asks for an effect at a point. Effects far from the camera are
// skipped, and the splash sound plays at most once every 0.05 s.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/ParticleEmitter.h"
#include "game/battle/weapons/PooledSound.h"
#include "game/battle/weapons/SmokeTrails.h"

namespace game {

class ParticleEfects final : public engine::Component {
 public:
  static constexpr int kPoolSize = 50;  // per projectile kind, made up front
  static constexpr float kSplashSoundPause = 0.05f;

  // The one instance of the current battle scene, or null.
  static ParticleEfects* Instance();

  engine::Ref<engine::ParticleEmitter> ExplosionParticles;
  std::string ExplosionSound = "ExplosionSound";
  float ExplosionViewDistance = 600.0f;
  engine::Ref<engine::ParticleEmitter> WaterSplashParticles;
  engine::Ref<engine::ParticleEmitter> WaterSplashWaveParticles;
  std::string WaterSplashSound = "WaterSplashSound";
  float WaterSplashViewDistance = 400.0f;
  engine::Ref<engine::ParticleEmitter> ShipWaves;
  engine::Ref<engine::ParticleEmitter> BallLongRangeSmoke;
  float BallLongRangeSmokeViewDistance = 500.0f;  // also the broadside smoke and the ship explosions
  engine::Ref<engine::ParticleEmitter> BallSmallRangeSmoke;
  engine::Ref<engine::ParticleEmitter> ShipsFire;
  engine::Ref<engine::ParticleEmitter> ShipsFireSmoke;
  float ShipsFireViewDistance = 300.0f;  // also the bow waves
  engine::Ref<engine::ParticleEmitter> ShipExplosionSmokeTrail;
  engine::Ref<engine::ParticleEmitter> ShipExplosion;

  engine::Ref<engine::Transform> Pool;  // idle pooled objects wait under it
  std::string BallLongRangeTemplate = "BallLongRange";
  std::string HarpoonTemplate = "Harpoon";
  std::string BallShortRangeTemplate = "BallShortRange";
  std::string BurningSpotTemplate = "BurningSpot";
  std::vector<engine::Ref<engine::GameObject>> LongRangeBalls;
  std::vector<engine::Ref<engine::GameObject>> HarpoonBalls;
  std::vector<engine::Ref<engine::GameObject>> ShortRangeBalls;
  std::vector<engine::Ref<engine::GameObject>> GoldsToGet;    // placed in the scene
  std::vector<engine::Ref<engine::GameObject>> BurningSpots;  // fires, reused
  engine::Ref<engine::Transform> mainCameraTransform;
  bool isWaterSplashSoundReady = true;
  bool isSmokeParticle = false;  // fire and smoke alternate over all burning spots

  // A free projectile, active and without a parent; the pool grows when all are busy.
  // Long-range requests get a harpoon while harpoons are chosen on this device.
  engine::GameObject& GetLongRangeBall();
  engine::GameObject& GetShortRangeBall();
  // A free gold pop-up, activated, or null when all are flying.
  engine::GameObject* GetGoldToGet();
  // A fire for a hull, active and without a parent; and back to the pool.
  engine::GameObject* GetBurningSpot();
  void ReleaseBurningSpot(engine::GameObject& fire);

  void PlayExplosionAtPoint(engine::Vector3 point);
  void PlayWaterSplashAtPoint(engine::Vector3 point);
  void PlayShipWaveAtPoint(engine::Vector3 point);
  void PlayShipsFireAtPoint(engine::Vector3 point);
  void PlayBallLongRangeSmokeAtPoint(engine::Vector3 point);
  void PlayBallSmallRangeSmokeAtPoint(engine::Vector3 point);
  void PlayShipExplosionAtPoint(engine::Vector3 point);
  void PlayShipExplosionTrailAtPoint(engine::Vector3 point);

  // Sound objects played so far that still exist (for tests and the benchmark).
  const SoundPool& sounds() const { return sounds_; }
  // The balls whose smoke this pool puffs after every physics step.
  SmokeTrails& smokeTrails() { return smokeTrails_; }

  void Awake() override;
  void Start() override;
  void OnEnable() override;

 private:
  engine::GameObject* make(const std::string& templateName);
  engine::GameObject& handOut(std::vector<engine::Ref<engine::GameObject>>& list, const std::string& templateName);
  bool inView(engine::Vector3 point, float viewDistance) const;
  void playSound(const std::string& templateName, engine::Vector3 point);
  static void emit(const engine::Ref<engine::ParticleEmitter>& emitter, engine::Vector3 point, int count);

  static bool puffTrails(engine::Component& self);

  SoundPool sounds_;
  SmokeTrails smokeTrails_;
};

}  // namespace game
