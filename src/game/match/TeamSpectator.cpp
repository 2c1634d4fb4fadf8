/*
 * Moves the main camera behind a live ship once the local player has none in the fight. Every
 * frame LateUpdate first asks shouldWatch, and a single startWatching call then switches the
 * device over; nothing here switches it back. From then on taps and the loss of the watched ship
 * both go through NextShip, which picks the target from the ships watchable accepts. The camera is
 * placed last, so it already follows a target changed in the same frame.
 */
#include "game/match/TeamSpectator.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/match/PhotonTeam.h"
#include "game/shared/App42Data.h"

namespace game {

using engine::GameObject;
using engine::Vector3;

// The own ship is refused even while afloat. A ship without stats counts as still fighting, since
// there are no deaths to read.
bool TeamSpectator::watchable(const ShipController& ship) const {
  const GameObject& o = ship.gameObject();
  if (o.destroyPending() || !o.activeInHierarchy() || ship.isDestroy || &o == App42Data::of(device()).MY_SHIP.get()) return false;
  const auto* stats = o.GetComponent<ShipGameStats>();
  return !stats || stats->Deaths() == 0;
}

void TeamSpectator::NextShip() {
  const App42State& state = App42Data::of(device());
  const ShipController* mine = state.MY_SHIP ? state.MY_SHIP->GetComponent<ShipController>() : nullptr;
  std::vector<GameObject*> mates, others;
  for (const auto& ref : state.ALL_SHIPS) {
    const auto* ship = ref ? ref->GetComponent<ShipController>() : nullptr;
    if (!ship || !watchable(*ship)) continue;
    (mine && ship->Team == mine->Team ? mates : others).push_back(ref.get());
  }
  const std::vector<GameObject*>& pool = mates.empty() ? others : mates;
  if (pool.empty()) return;  // nothing afloat: the camera stays where it is
  // Stays 0 when the watched ship is not in the pool, so the search restarts at its front; in a
  // pool of three, index 2 wraps to (2 + 1) % 3 = 0.
  std::size_t next = 0;
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (pool[i] == Watched.get()) next = (i + 1) % pool.size();
  Watched = pool[next];
}

bool TeamSpectator::shouldWatch() {
  PhotonTeam* team = PhotonTeam::Instance();
  if (!team || !team->battleStarted()) return false;
  GameObject* my = App42Data::of(device()).MY_SHIP.get();
  if (!my) return true;
  const auto* stats = my->GetComponent<ShipGameStats>();
  if (!stats || stats->Deaths() == 0) return false;
  // The time is noted only on the first frame that sees the death: noted at 40 s, watching starts
  // at 43 s with the default delay. The negative start value means not noted yet.
  if (sankAt_ < 0.0f) sankAt_ = engine::Time::time();
  return engine::Time::time() - sankAt_ >= SinkingSeconds;
}

void TeamSpectator::startWatching() {
  watching_ = true;
  if (GameObject* my = App42Data::of(device()).MY_SHIP.get())
    if (auto* aim = my->GetComponent<MyCamera>()) aim->setEnabled(false);
  if (auto* ui = GetComponent<UI_Battle>()) ui->ShowBattleButtons(false);
}

void TeamSpectator::LateUpdate() {
  if (!watching_) {
    if (!shouldWatch()) return;
    startWatching();
  }
  engine::InputState& input = engine::Input::of(device());
  for (int i = 0; i < input.touchCount(); ++i) {
    const engine::Touch& touch = input.GetTouch(i);
    if (touch.phase == engine::TouchPhase::Ended && !engine::EventSystem::of(device()).IsPointerOverControl(touch.fingerId))
      NextShip();
  }
  // Checked after the taps, so a ship that sank or vanished is replaced before the camera moves.
  // If no ship qualifies, Watched keeps its old value.
  const auto* watched = Watched ? Watched->GetComponent<ShipController>() : nullptr;
  if (!watched || !watchable(*watched)) NextShip();
  engine::Camera* cam = engine::Camera::main();
  if (!cam || !Watched) return;
  engine::Transform& ship = Watched->transform();
  Vector3 forward = ship.forward();
  // Dropping the vertical part keeps pitching in the waves from swinging the camera up and down. A
  // bow pointing straight up leaves almost no length to normalize, hence the fixed fallback.
  forward.y = 0.0f;
  forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : Vector3::forward();
  const Vector3 at = ship.position() - forward * Distance + Vector3::up() * Height;
  engine::Transform& eye = cam->transform();
  if (eye.parent()) eye.SetParent(nullptr, true);
  eye.SetPositionAndRotation(at, engine::Quaternion::LookRotation(ship.position() + Vector3::up() * 4.0f - at, Vector3::up()));
}

}  // namespace game
