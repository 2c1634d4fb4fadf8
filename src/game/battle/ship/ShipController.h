#pragma once
// One battle ship: it sails, steers, takes hits, sinks and comes back. Every device runs the
// same controller on its own copy of every ship; the owner (the local player for its ship,
// the master client for AI ships) decides and sends, and every device, the sender included,
// runs the received calls.
//
// Positions are never streamed. A change of course carries the sender's position, rotation
// and old and new steering points; receivers fast-forward the snapshot over the network
// delay in steps of 0.02 s and switch to the new point one second after it was sent, on the
// shared server time, so all copies turn at the same moment. A spawn carries the whole
// state the same way.
//
// ShipController.cpp holds the sailing half (creation, the sailing loop, steering, spawns,
// respawn, map end); ShipDamage.cpp the damage half (hits, destruction, sinking,
// collisions).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "game/battle/ship/Steering.h"
#include "game/shared/Masked.h"
#include "game/shared/RemoteCall.h"

namespace engine {
class Collider;
}

namespace game {

class PhotonView;

class ShipController final : public engine::Component {
 public:
  // ---- template values
  bool IsAi = false;
  std::string ShipExplosion;  // template of the explosion made where the ship is destroyed
  int MyDamegaReward = 0;     // what an attacker earns for one hit on this ship
  engine::Ref<engine::Transform> DirectionFlag;     // marker at the steering point
  engine::Ref<engine::Transform> DirectionForward;  // point ahead of the bow, moving with the ship
  engine::Ref<engine::Transform> ShipWavesPoint;    // where the bow waves play
  engine::Ref<engine::Transform> Flames;            // holder of the fires left by broadside hits

  // ---- state
  int Team = 0;      // team battle: 0 red, 1 blue
  int PhotonID = 0;  // player id of the owner, as sent with name and team
  engine::Ref<engine::Image> HealthBar;        // fill shows CurentHealth / Health
  engine::Ref<engine::Transform> Scripts;      // the battle's "_Scripts" object
  engine::Vector3 shipDirection;               // world point the ship steers towards
  float delay = 0.0f;                          // seconds until the last received course change applies
  bool isDestroy = false;                      // the ship is sinking
  bool isCollided = false;                     // a land collision is being handled

  // ---- figures, plain values at the accessors
  float Speed() const { return speed_; }
  void setSpeed(float v) { speed_ = v; }
  float RotationSpeed() const { return rotationSpeed_; }
  void setRotationSpeed(float v) { rotationSpeed_ = v; }
  int Health() const { return health_; }
  void setHealth(int v) { health_ = v; }
  int CurentHealth() const { return curentHealth_; }
  void setCurentHealth(int v) { curentHealth_ = v; }
  int DamageReward() const { return damageReward_; }
  void setDamageReward(int v) { damageReward_ = v; }

  // ---- sailing (the owner's operations)
  // Steer towards a world point: sent to every device, which turns one second later.
  void StartShipRotation(engine::Vector3 newDirection);
  // Back into play at a spawn place with full health.
  void RespawnShip(engine::Transform& spawnPos);
  // Into play where it stands.
  void ActivateShip();
  // The spawn state to everybody, or to one player who has just entered.
  void SendMyShipStats();
  void SendMyShipStats(net::ActorId player);
  // The map is over: the ship stops.
  void MapEnd();
  // A tutorial target ship gets a steering point and starts sailing.
  void StartTutorialAiShip(engine::Vector3 direction);

  // ---- damage
  // A hit of `damage` by the ship whose view number is `playerId` (0: none).
  void ApplyDamage(int damage, int playerId);
  // Death: counted, handed to the match controller for the respawn, the explosion made.
  void DestroyShip();
  // The sinking ends; the ship stays where it sank until it is respawned.
  void SinkingStop();

  // ---- remote call handlers
  void startShipRotation(engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 oldDirection,
                         engine::Vector3 newDirection, const PhotonMessageInfo& info);
  void spawnMyShip(float speed, float rotSpeed, int health, int curentHealth, engine::Vector3 pos,
                   engine::Quaternion rot, engine::Vector3 directionFlag, const PhotonMessageInfo& info);

  // The ship's network view, and whether this device decides for it.
  PhotonView* view() const { return view_.get(); }
  bool isMine() const;
  // The sailing loop is running.
  bool isSailing() const { return static_cast<bool>(sailing_); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnDestroy() override;

 private:
  engine::Co RotateShip();
  engine::Co ShipWaves();
  engine::Co applyCourse(engine::Vector3 newDirection, float wait);
  void restartSailing();
  void showHealth();
  // The network delay of a call, 0 in the tutorial.
  float lagOf(const PhotonMessageInfo& info) const;
  // Fast-forwards a pose sent at `sentAt` over `lag`, steering for `point` and taking up on
  // the way every course change whose switch time falls inside, as the sender's ship did.
  void catchUp(steering::Pose& pose, engine::Vector3 point, double sentAt, float lag) const;
  void onApplyDamage(int damage, int playerId, const PhotonMessageInfo& info);
  void collideWithShip(engine::Collider& other);

  // Course changes received and when they switch (server time), oldest first; a second's worth.
  struct CourseSwitch {
    double at;
    engine::Vector3 point;
  };
  std::vector<CourseSwitch> switches_;

  Masked<float> speed_ = 0.0f;
  Masked<float> rotationSpeed_ = 0.0f;
  Masked<int> health_ = 100;
  Masked<int> curentHealth_ = 100;
  Masked<int> damageReward_ = 0;
  engine::Ref<PhotonView> view_;
  engine::CoroutineId sailing_;
  engine::CoroutineId waves_;
  bool flagDetached_ = false;
};

}  // namespace game
