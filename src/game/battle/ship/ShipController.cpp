// The sailing half of the ship: creation, the sailing loop, steering and its course sync,
// spawns, respawn and map end.
#include "game/battle/ship/ShipController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/ShipFigures.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/Steering.h"
#include "game/battle/weapons/Gun.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/App42Data.h"
#include "game/shared/ArgRanges.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PhotonView.h"

namespace game {
namespace {

using limits::isPlace;
using limits::isRotation;
using limits::within;

}  // namespace

// A ship without a network view counts as the local player's own.
bool ShipController::isMine() const { return !view_ || view_->isMine(); }

void ShipController::Awake() {
  isDestroy = false;
  view_ = GetComponent<PhotonView>();
  if (engine::GameObject* s = findScripts(scene())) Scripts = &s->transform();

  auto& ships = App42Data::of(device()).ALL_SHIPS;
  // The list is shared by the device's ships; the search keeps this one from being entered twice,
  // and OnDestroy takes it out again.
  if (std::find(ships.begin(), ships.end(), engine::Ref<engine::GameObject>(gameObject())) == ships.end())
    ships.emplace_back(gameObject());

  if (isMine()) {
    // The owner starts with its course straight ahead. Elsewhere the target arrives with
    // spawnMyShip.
    if (DirectionForward) shipDirection = DirectionForward->position();
    if (DirectionFlag) {
      // The marker stays where it is put while the ship sails on.
      DirectionFlag->SetParent(nullptr, true);
      DirectionFlag->setPosition(shipDirection);
      // Once detached, the marker no longer dies with the ship's hierarchy, so OnDestroy uses this
      // flag to remove it.
      flagDetached_ = true;
    }
  }
  setDamageReward(MyDamegaReward);

  if (view_) {
    view_->AddRpc("startShipRotation", Sender::Owner, *this, &ShipController::startShipRotation);
    view_->AddRpc("spawnMyShip", Sender::Owner, *this, &ShipController::spawnMyShip);
    // A hit comes from the attacker's owner, or from the ship itself reporting a collision.
    view_->AddRpc("ApplyDamage", Sender::Checked, *this, &ShipController::onApplyDamage);
    view_->AddRpc("DestroyShip", Sender::Owner, *this, &ShipController::DestroyShip);
  }
  expose("SinkingStop", [this] { SinkingStop(); });
}

void ShipController::OnEnable() { waves_ = StartCoroutine(ShipWaves()); }

void ShipController::OnDisable() {
  // Deactivation ends every sequence of the ship.
  switches_.clear();
  // Empty handles tell restartSailing that nothing is running, so it starts both loops anew.
  sailing_ = {};
  waves_ = {};
}

// Only the local player's own ship takes its figures from the store and uses the scene's "Health"
// bar. AI ships and other players' ships use the bar on their plate, and spawnMyShip brings their
// figures.
void ShipController::Start() {
  if (isMine() && !IsAi) {
    ShipFigures f = storedShipFigures(device());
    setSpeed(f.Speed);
    setRotationSpeed(f.RotationSpeed);
    setHealth(f.Health);
    if (engine::GameObject* bar = engine::GameObject::Find("Health")) HealthBar = bar->GetComponent<engine::Image>();
  } else if (GuiFollow* plate = GetComponent<GuiFollow>()) {
    HealthBar = plate->HealthBar;
  }
  std::vector<engine::Collider*> colliders;
  gameObject().GetComponentsInChildren<engine::Collider>(colliders, true);
  for (engine::Collider* c : colliders) c->gameObject().setTag("Ship");
}

void ShipController::OnDestroy() {
  auto& ships = App42Data::of(device()).ALL_SHIPS;
  // Also drops entries whose object is already gone.
  std::erase_if(ships, [&](const engine::Ref<engine::GameObject>& s) { return s.get() == &gameObject() || !s; });
  if (flagDetached_ && DirectionFlag) scene().Destroy(DirectionFlag->gameObject());
}

// Moves the ship one step per frame. The target and both speeds are read afresh each time, so a
// new course or figure takes effect on the next frame without a restart.
engine::Co ShipController::RotateShip() {
  for (;;) {
    steering::Pose pose{transform().position(), transform().rotation()};
    bool onCourse = steering::sail(pose, shipDirection, Speed(), RotationSpeed(), engine::Time::deltaTime());
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    // On course: the target now lies straight ahead and stays there until a new point comes.
    if (onCourse && DirectionForward) shipDirection = DirectionForward->position();
    co_await engine::nextFrame();
  }
}

engine::Co ShipController::ShipWaves() {
  for (;;) {
    co_await engine::waitSeconds(0.25f);
    if (ParticleEfects* fx = ParticleEfects::Instance(); fx && ShipWavesPoint) fx->PlayShipWaveAtPoint(ShipWavesPoint->position());
  }
}

// At 50 frames a second a wait of 0.8 s becomes 0.79 s. Several of these may be pending at once,
// each writing its own point when its time comes.
engine::Co ShipController::applyCourse(engine::Vector3 newDirection, float wait) {
  // On the frame nearest the switch time rather than the first after it: devices whose
  // server times differ by a hair then still switch on the same frame, where the sender's
  // own switch falls exactly.
  co_await engine::waitSeconds(wait - 0.5f * engine::Time::deltaTime());
  shipDirection = newDirection;
}

void ShipController::restartSailing() {
  // The old loop must stop first: two running together would each move the ship every frame and
  // double its speed.
  if (sailing_) StopCoroutine(sailing_);
  sailing_ = StartCoroutine(RotateShip());
  // The bow waves come back with the ship after a map end stopped them.
  if (!waves_) waves_ = StartCoroutine(ShipWaves());
}

// Seconds since the message was sent, on the shared server time. It can come out at zero or below,
// which callers treat as nothing to catch up.
float ShipController::lagOf(const PhotonMessageInfo& info) const {
  if (isTutorial(Scripts.get())) return 0.0f;
  return static_cast<float>(device().local<PhotonNetwork>().time() - info.timestamp);
}

// Sends the order without touching shipDirection: the sender's course also changes only through
// the call, so it switches at the same server time as the others. The old target travels along
// because receivers need it to replay the time the message was under way.
void ShipController::StartShipRotation(engine::Vector3 newDirection) {
  auto& net = device().local<PhotonNetwork>();
  if (!net.connected() || !App42Data::of(device()).IS_CONNECTION_OK || !view_) return;
  view_->RPC("startShipRotation", net::Target::all(), true, transform().position(), transform().rotation(), shipDirection,
             newDirection);
  if (DirectionFlag) {
    if (!IsAi) DirectionFlag->gameObject().SetActive(true);
    // The marker jumps at once, ahead of the delayed course change; an AI ship's marker is moved
    // but not switched on.
    DirectionFlag->setPosition(newDirection);
  }
}

void ShipController::startShipRotation(engine::Vector3 pos, engine::Quaternion rot, engine::Vector3 oldDirection,
                                       engine::Vector3 newDirection, const PhotonMessageInfo& info) {
  // An inactive ship cannot run the delayed switch; its next spawn brings a complete state
  // instead.
  if (!gameObject().activeInHierarchy()) return;
  if (!isPlace(pos) || !isRotation(rot) || !isPlace(oldDirection) || !isPlace(newDirection)) {
    device().log().warn("{}: startShipRotation dropped: not a pose", gameObject().name());
    return;
  }
  steering::Pose pose{pos, rot.normalized()};
  float lag = lagOf(info);
  // The pose is as old as the message, so it is sailed forward before being applied. This runs
  // before the new switch is recorded, leaving only earlier orders to replay.
  if (lag > 0.0f) catchUp(pose, oldDirection, info.timestamp, lag);
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  // Every device switches one second after the call was sent, on the shared server time.
  const double now = device().local<PhotonNetwork>().time();
  // A call stamped 100.0 and handled at 100.2 has a lag of 0.2 s and waits another 0.8 s.
  delay = static_cast<float>(info.timestamp + 1.0 - now);
  StartCoroutine(applyCourse(newDirection, delay));
  // Switches stay listed for two seconds after they take effect, since a later message may have
  // been sent before one of them and need it in catchUp.
  std::erase_if(switches_, [now](const CourseSwitch& s) { return s.at < now - 2.0; });
  switches_.push_back({info.timestamp + 1.0, newDirection});
}

void ShipController::catchUp(steering::Pose& pose, engine::Vector3 point, double sentAt, float lag) const {
  // The call's old point is what the sender steered for when it sent; a change it took up
  // within the delay turned it elsewhere before now.
  double from = sentAt;
  for (const CourseSwitch& s : switches_) {
    // Switches up to the send time are already in the sender's old point, and those from now on
    // are still to come. As from only moves forward, the list has to be in time order.
    if (s.at <= from || s.at >= sentAt + lag) continue;
    steering::fastForward(pose, point, Speed(), RotationSpeed(), static_cast<float>(s.at - from));
    from = s.at;
    point = s.point;
  }
  // The remaining time on the last course, or the whole lag when no switch fell within it.
  steering::fastForward(pose, point, Speed(), RotationSpeed(), static_cast<float>(sentAt + lag - from));
}

void ShipController::SendMyShipStats() {
  if (!view_) return;
  view_->RPC("spawnMyShip", net::Target::all(), true, Speed(), RotationSpeed(), Health(), CurentHealth(),
             transform().position(), transform().rotation(), shipDirection);
}

// Addresses one player so that the other devices are spared a spawn, which would put out fires and
// restart the sailing loop there.
void ShipController::SendMyShipStats(net::ActorId player) {
  if (!view_) return;
  view_->RPC("spawnMyShip", net::Target::one(player), true, Speed(), RotationSpeed(), Health(), CurentHealth(),
             transform().position(), transform().rotation(), shipDirection);
}

// Sets the ship's whole state from its owner's message, whether it was inactive or already
// sailing. The checks come before the first change, so a refused message leaves the ship as it
// was.
void ShipController::spawnMyShip(float speed, float rotSpeed, int health, int curentHealth, engine::Vector3 pos,
                                 engine::Quaternion rot, engine::Vector3 directionFlag, const PhotonMessageInfo& info) {
  if (!within(speed, 0.0f, limits::kMaxSpeed) || !within(rotSpeed, 0.0f, limits::kMaxRotationSpeed) ||
      !within(health, 1, limits::kMaxHealth) || curentHealth > health || !isPlace(pos) || !isRotation(rot) ||
      !isPlace(directionFlag)) {
    device().log().warn("{}: spawnMyShip dropped: not a spawn state", gameObject().name());
    return;
  }
  // Has to come before restartSailing, because coroutines do not run on an inactive object.
  gameObject().SetActive(true);
  setHealth(health);
  setCurentHealth(curentHealth);
  showHealth();
  // Old fires go out.
  if (Flames) {
    ParticleEfects* fx = ParticleEfects::Instance();
    // The loop ends only if each pass takes a child out of Flames, which is why the branch without
    // effects detaches the fire before destroying it.
    while (Flames->childCount() > 0) {
      engine::GameObject& fire = Flames->GetChild(Flames->childCount() - 1)->gameObject();
      if (fx) {
        fx->ReleaseBurningSpot(fire);
      } else {
        fire.transform().SetParent(nullptr, true);
        scene().Destroy(fire);
      }
    }
  }
  setSpeed(speed);
  setRotationSpeed(rotSpeed);
  steering::Pose pose{pos, rot.normalized()};
  float lag = lagOf(info);
  // Uses the speeds from the message and a single target, so the recorded course switches play no
  // part here.
  if (lag > 0.0f) steering::fastForward(pose, directionFlag, speed, rotSpeed, lag);
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  shipDirection = directionFlag;
  restartSailing();
}

// The pose must be set before activation, which derives the forward target from it and sends it to
// the other devices.
void ShipController::RespawnShip(engine::Transform& spawnPos) {
  isCollided = false;
  transform().SetPositionAndRotation(spawnPos.position(), spawnPos.rotation());
  ActivateShip();
}

void ShipController::ActivateShip() {
  if (DirectionForward) shipDirection = DirectionForward->position();
  gameObject().SetActive(true);
  // Restored to full before the state is sent, since the message carries the current health.
  setCurentHealth(Health());
  if (IsAi) {
    if (AI* captain = GetComponent<AI>()) captain->StartAi();
  } else {
    if (HUDController* hud = GetComponent<HUDController>()) hud->LongRangBtn();
    if (isMine()) {
      std::vector<Gun*> guns;
      gameObject().GetComponentsInChildren<Gun>(guns, true);
      for (Gun* g : guns) g->RestartGuns();
    }
  }
  // Comes last so that the message holds the finished pose, health and target. Its handler,
  // spawnMyShip, is also what restarts the sailing loop.
  SendMyShipStats();
}

// Halts sailing, waves and pending course switches while the ship stays active. Since OnEnable
// will not run again by itself, the emptied handles let the next restartSailing bring the waves
// back.
void ShipController::MapEnd() {
  StopAllCoroutines();
  switches_.clear();  // their sequences are gone
  sailing_ = {};
  waves_ = {};
  if (IsAi) {
    if (AI* captain = GetComponent<AI>()) captain->MapEnd();
  } else if (isMine() && App42Data::of(device()).GAME_TYPE == GameType::FreeForAll) {
    // Only the local player's own ship in a free-for-all asks for the bonus, three seconds after
    // the end.
    if (ShipGameStats* stats = GetComponent<ShipGameStats>()) stats->Invoke("invokeGetGoldBonus", 3.0f);
  }
}

// Sets the course directly and sails at once, with no message and no one-second delay.
void ShipController::StartTutorialAiShip(engine::Vector3 direction) {
  shipDirection = direction;
  restartSailing();
}

void ShipController::showHealth() {
  // The casts keep the fraction: 150 of 200 fills 0.75, where whole-number division would give 0.
  // A maximum of 0 leaves the bar unchanged instead of dividing by it.
  if (HealthBar && Health() != 0) HealthBar->setFillAmount(static_cast<float>(CurentHealth()) / static_cast<float>(Health()));
}

}  // namespace game
