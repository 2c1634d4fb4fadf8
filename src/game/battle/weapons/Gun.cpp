/*
 * Turns a fire order into a "ShootLR" or "ShootSR" remote call; only levels-mode enemies go
 * straight to a NewGunRpc relay instead. Player shots and all broadside shots must first pass
 * isReadyToFire, which uses up the barrel at gunIndex and starts the reload and indicator
 * coroutines. After the call is sent, advance() moves on to the next barrel. Guns, muzzles_ and
 * gunShootTimes are parallel lists, so a change to Guns calls for cacheMuzzles and RestartGuns.
 */
#include "game/battle/weapons/Gun.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/BallLongRange.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/GunFigures.h"
#include "game/battle/weapons/NewGunRpc.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/PhotonView.h"

namespace game {

void Gun::Awake() {
  engine::GameObject& root = transform().root().gameObject();
  shipController = root.GetComponent<ShipController>();
  myPhotonView = root.GetComponent<PhotonView>();
  cacheMuzzles();
}

// A null barrel or a missing child still adds an entry, so muzzle(i) belongs to Guns[i].
void Gun::cacheMuzzles() {
  muzzles_.clear();
  for (const auto& barrel : Guns) muzzles_.emplace_back(barrel ? barrel->Find("Cannon Holder/Cannon/SpawnBall") : nullptr);
}

engine::Transform* Gun::muzzle(int i) const {
  return i >= 0 && i < static_cast<int>(muzzles_.size()) ? muzzles_[static_cast<std::size_t>(i)].get() : nullptr;
}

engine::Transform* Gun::cannon(int i) const {
  engine::Transform* m = muzzle(i);
  return m ? m->parent() : nullptr;
}

// A battery without a network view counts as this device's own.
bool Gun::mine() const { return myPhotonView ? myPhotonView->isMine() : true; }
bool Gun::ai() const { return shipController && shipController->IsAi; }

void Gun::Start() {
  engine::GameObject& root = transform().root().gameObject();
  shipController = root.GetComponent<ShipController>();
  myPhotonView = root.GetComponent<PhotonView>();
  UI_Battle* ui = nullptr;
  if (shipController && shipController->Scripts) ui = shipController->Scripts->gameObject().GetComponent<UI_Battle>();

  // Remote ships' batteries never fire here; AI batteries get their figures from the match.
  if (!mine() || ai()) return;

  // The player fires from the barrels bought, as far as the ship has them.
  SecureStore store = SecurePlayerPrefs::store(device());
  int bought = ThisGun == GunType::LongRangeGun ? store.Get(keys::NumbLongRangeGuns)
               : ThisGun == GunType::LeftGuns   ? store.Get(keys::NumbLeftShortRangeGuns)
                                                : store.Get(keys::NumbRightShortRangeGuns);
  // The clamp can only shorten the list: with 4 barrels on the ship, 6 bought keeps 4 and 2 bought
  // keeps the first 2.
  Guns.resize(static_cast<std::size_t>(std::clamp(bought, 0, static_cast<int>(Guns.size()))));
  cacheMuzzles();

  GunFigures f = storedGunFigures(device(), ThisGun);
  setDamage(f.Damage);
  setMaxRange(f.MaxRange);
  setRateOfFire(f.RateOfFire);
  if (ThisGun == GunType::LongRangeGun) {
    // The scale is a diameter, twice the range: a range of 200 gives 400 in x and z.
    if (MaxRangeGraphic) MaxRangeGraphic->setLocalScale({2.0f * MaxRange(), 1.0f, 2.0f * MaxRange()});
    if (ui) shootIndicator = ui->LongRangShootIndicator;
  } else if (ui) {
    shootIndicator = ThisGun == GunType::RightGuns ? ui->ShortRangeRightShootIndicator : ui->ShortRangeLeftShootIndicator;
  }
  // Comes last because it sizes the timers by the shortened Guns and empties the indicator chosen
  // just above.
  RestartGuns();
}

void Gun::RestartGuns() {
  gunShootTimes.assign(Guns.size(), GunShootTime(true, 0.0f));
  if (shootIndicator) shootIndicator->setFillAmount(0.0f);
  BulletCount = kBullets;
}

// A true result spends the barrel, so call this once per shot: a second call for the same barrel
// fails until it has reloaded. An empty battery or an index outside the timers gives false.
bool Gun::isReadyToFire() {
  if (gunIndex < 0 || gunIndex >= static_cast<int>(gunShootTimes.size())) return false;
  GunShootTime& barrel = gunShootTimes[static_cast<std::size_t>(gunIndex)];
  if (!barrel.IsReady || BulletCount <= 0) return false;
  barrel.IsReady = false;
  // An inactive battery's barrel stays unready until the next restart.
  if (gameObject().activeInHierarchy()) {
    StartCoroutine(reload(gunIndex));
    StartCoroutine(indicator(gunIndex));
  }
  return true;
}

// ReadyTime runs from 0 to 1 over RateOfFire seconds: at 5 seconds, a frame of 0.02 adds 0.004. A
// rate of zero or less finishes on the next frame.
engine::Co Gun::reload(int i) {
  // The barrel is addressed by index in whatever list is current: a restart replaces it.
  auto at = [this, i]() -> GunShootTime* {
    return i < static_cast<int>(gunShootTimes.size()) ? &gunShootTimes[static_cast<std::size_t>(i)] : nullptr;
  };
  if (GunShootTime* g = at()) g->ReadyTime = 0.0f;
  // The timer is looked up again after each wait, since a pointer kept across it could dangle once
  // RestartGuns has replaced the list. If the list became too short, the loop ends.
  while (at() && at()->ReadyTime < 1.0f) {
    co_await engine::nextFrame();
    if (GunShootTime* g = at()) g->ReadyTime = RateOfFire() > 0.0f ? g->ReadyTime + engine::Time::deltaTime() / RateOfFire() : 1.0f;
  }
  if (GunShootTime* g = at(); g && BulletCount > 0) g->IsReady = true;
}

// isReadyToFire starts this before its caller calls advance(), hence the + 1 below: with three
// barrels and gunIndex 2 it follows barrel 0.
engine::Co Gun::indicator(int i) {
  const int n = static_cast<int>(gunShootTimes.size());
  // With two barrels or more the indicator shows the barrel that fires next.
  const int followed = n < 2 ? i : (gunIndex + 1) % n;
  auto at = [this, followed]() -> GunShootTime* {
    return followed < static_cast<int>(gunShootTimes.size()) ? &gunShootTimes[static_cast<std::size_t>(followed)] : nullptr;
  };
  // The next barrel can fire at once, so there is no wait to show.
  if (n >= 2 && at() && at()->IsReady) co_return;
  while (at() && at()->ReadyTime < 1.0f) {
    // The fill is the share of the reload still to go: ReadyTime 0.25 shows 0.75.
    if (shootIndicator) shootIndicator->setFillAmount(1.0f - at()->ReadyTime);
    co_await engine::nextFrame();
  }
  if (shootIndicator) shootIndicator->setFillAmount(0.0f);
}

// With no barrels the index settles at 0, which isReadyToFire refuses.
void Gun::advance() {
  ++gunIndex;
  if (gunIndex >= static_cast<int>(Guns.size())) gunIndex = 0;
}

// Range is judged from the ship's position, but the distance handed back is measured from the
// muzzle. On false, aim and distance are left untouched.
bool Gun::aimInRange(engine::Vector3 hitPoint, engine::Vector3& aim, float& distance) {
  engine::Transform* m = muzzle(gunIndex);
  engine::Vector3 from = m ? m->position() : transform().position();
  engine::Vector3 ship = shipController ? shipController->transform().position() : transform().root().position();
  float d = engine::Vector3::Distance(ship, hitPoint);
  // The range test must stand first. The other way round, an aim out of range would spend the
  // barrel here and the branch below would find it unready.
  if (d < MaxRange() && isReadyToFire()) {
    aim = hitPoint;
    distance = engine::Vector3::Distance(from, hitPoint);
    return true;
  }
  // An aim in range gets here only when the barrel was refused above, and it is refused again; so
  // a shot from this branch is one beyond the range.
  if (isReadyToFire()) {
    // As far as the range allows towards the aim point.
    float t = d > 0.0f ? engine::Mathf::Clamp01(MaxRange() / d) : 1.0f;
    // With range 200 and a point 400 away, t is 0.5 and the aim lies halfway between ship and
    // point.
    aim = ship + (hitPoint - ship) * t;
    distance = std::min(engine::Vector3::Distance(from, hitPoint), MaxRange());
    return true;
  }
  return false;
}

void Gun::ShootLongRange(engine::Vector3 hitPoint, bool isAi) {
  engine::Transform* m = muzzle(gunIndex);
  engine::Vector3 from = m ? m->position() : transform().position();
  if (isAi) {
    // A levels-mode enemy fires through the relay on its own controller, on this device.
    engine::Transform* owner = transform().parent() ? transform().parent()->parent() : nullptr;
    if (!owner) return;
    // The damage is taken from the enemy ship again at every shot, so a change there counts from
    // the next one.
    if (auto* enemy = findOn<LevelsShip>(owner->gameObject())) setDamage(enemy->damage());
    if (auto* relay = owner->gameObject().GetComponent<NewGunRpc>())
      relay->ShootLR(from, hitPoint, engine::Vector3::Distance(owner->position(), hitPoint), Damage());
    return;
  }
  if (!myPhotonView) return;
  // This path neither tests readiness nor calls advance(), so gunIndex stays on the same barrel.
  if (ai()) {
    // An AI ship's rate of fire is its captain's timing alone.
    myPhotonView->RPC("ShootLR", net::Target::all(), true, from, hitPoint, engine::Vector3::Distance(from, hitPoint), Damage());
    return;
  }
  engine::Vector3 aim;
  float distance = 0.0f;
  if (!aimInRange(hitPoint, aim, distance)) return;
  myPhotonView->RPC("ShootLR", net::Target::all(), true, from, aim, distance, Damage());
  advance();
}

void Gun::ShootShortRange() {
  if (!myPhotonView || !isReadyToFire()) return;
  engine::Transform* m = muzzle(gunIndex);
  if (!m) return;
  engine::Vector3 e = m->eulerAngles();
  float elevation = ballistics::ElevationFromPitch(e.x);
  // The speed at which a shot at the highest elevation lands at MaxRange.
  float speed = ShortRangeSpeed(std::fabs(MaxNegRotX), MaxRange());
  // The heading keeps the yaw alone, because the elevation travels as a separate number.
  engine::Quaternion heading = engine::Quaternion::Euler(0.0f, e.y, 0.0f);
  myPhotonView->RPC("ShootSR", net::Target::all(), true, m->position(), heading, elevation, speed, Damage());
  advance();
}

float Gun::ShortRangeSpeed(float angle, float distance) { return ballistics::ShortRangeSpeed(angle, distance); }

// Prefers the flight time set on the first pooled ball, so a value changed there reaches the
// caller; the constant serves when there is no such ball.
float Gun::CannonBallFlightTime() const {
  if (ParticleEfects* fx = ParticleEfects::Instance(); fx && !fx->LongRangeBalls.empty() && fx->LongRangeBalls[0])
    if (auto* ball = fx->LongRangeBalls[0]->GetComponent<BallLongRange>()) return ball->FlightTime;
  return BallLongRange::kFlightTime;
}

// Only the owner answers, so the newcomer gets one message per AI deck battery instead of one from
// each device.
void Gun::OnPhotonPlayerConnected(net::ActorId player) {
  // A later master client must know the AI guns' figures.
  if (mine() && ai() && ThisGun == GunType::LongRangeGun && myPhotonView)
    myPhotonView->RPC("sincAiGun", net::Target::one(player), true, Damage(), MaxRange());
}

}  // namespace game
