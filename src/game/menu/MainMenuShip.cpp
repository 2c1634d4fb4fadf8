/*
 * Steers a ship around a loop of waypoints and turns a camera pivot under a dragging finger.
 * Enabling attaches the camera, loads the upgrades and starts a coroutine that releases the ship
 * one frame later; disabling saves the waypoint index for the next ship enabled. Dragging is
 * handled first, so it works even when the ship is not sailing.
 */
#include "game/menu/MainMenuShip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/menu/ShipStats.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {
namespace {

// A tilt read back as 350 becomes -10, which fits the signed limits in look(); values up to 300
// stay unchanged.
float signedAngle(float degrees) { return degrees > 300.0f ? degrees - 360.0f : degrees; }

// Where on the harbour course the menu's ship is: a ship shown in place of another carries
// on towards the same waypoint. A new visit to the menu starts the course again.
struct HarbourCourse {
  int wayPointsIndex = 0;
  double sceneStart = -1.0;  // the menu visit this belongs to
};

}  // namespace

void MainMenuShip::initializeShip() {
  // The cap applies in km/h, before the conversion: a stored 72 with a maximum of 60 gives 60 /
  // 3.6, about 16.7 metres per second.
  Speed = std::clamp(static_cast<float>(SecurePlayerPrefs::Get(keys::SpeedUpgrade)), 0.0f, MaxSpeed) / 3.6f;
  RotationSpeed = std::clamp(static_cast<float>(SecurePlayerPrefs::Get(keys::RotationSpeedUpgrade)), 0.0f, MaxRotSpeed);
}

void MainMenuShip::OnEnable() {
  if (engine::Transform* cam = MyCam.get(); cam && PlaceForCamera) {
    cam->SetParent(PlaceForCamera.get(), false);
    cam->setLocalPosition({});
    cam->setLocalRotation(engine::Quaternion::identity());
  }
  Sensitivity = SecurePlayerPrefs::Get(keys::AIM_SENSITIVITY);
  initializeShip();
  buttonDown = false;
  setGunStartRot = true;
  const HarbourCourse& course = device().local<HarbourCourse>();
  // A course saved under another scene start time is ignored, and the ship keeps its own index.
  if (course.sceneStart == device().time().sceneStartTime) WayPointsIndex = course.wayPointsIndex;
  // A bought upgrade shows at once in how the ship sails.
  purchases_ = ShipStats::OnPurchase().Subscribe(*this, [this] { initializeShip(); });
  StartCoroutine(sail());
}

void MainMenuShip::OnDisable() {
  sailing_ = false;
  ShipStats::OnPurchase().Unsubscribe(purchases_);
  purchases_ = 0;
  device().local<HarbourCourse>() = {WayPointsIndex, device().time().sceneStartTime};
}

// Update leaves the ship in place until this sets sailing_, which never happens without waypoints.
// The restored index is clamped because it may exceed the number of points here.
engine::Co MainMenuShip::sail() {
  sailing_ = false;
  co_await engine::nextFrame();
  engine::Transform* points = WayPoints.get();
  if (!points || points->childCount() == 0) co_return;
  WayPointsIndex = std::clamp(WayPointsIndex, 0, points->childCount() - 1);
  shipDirection = points->GetChild(WayPointsIndex)->position();
  sailing_ = true;
}

void MainMenuShip::Update() {
  look();
  engine::Transform* points = WayPoints.get();
  if (!sailing_ || !points || points->childCount() == 0) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform& ship = transform();
  // Turn towards the steering point (height ignored), then sail ahead.
  engine::Vector3 to = shipDirection - ship.position();
  to.y = 0.0f;
  if (to.sqrMagnitude() > 1e-6f) {
    const engine::Quaternion target = engine::Quaternion::LookRotation(to);
    ship.setRotation(engine::Quaternion::RotateTowards(ship.rotation(), target, RotationSpeed * dt));
    // Once the ship faces its target, the steering point moves to DirectionForward, so it stops
    // correcting towards the waypoint until the distance check below picks the next one.
    if (engine::Quaternion::ApproxEqual(ship.rotation(), target) && DirectionForward)
      shipDirection = DirectionForward->position();
  }
  ship.setPosition(ship.position() + ship.forward() * (Speed * dt));
  // Within 5 units of the waypoint, head for the next one (the first after the last).
  if (engine::Vector3::Distance(ship.position(), points->GetChild(WayPointsIndex)->position()) < 5.0f) {
    WayPointsIndex = (WayPointsIndex + 1) % points->childCount();
    shipDirection = points->GetChild(WayPointsIndex)->position();
  }
}

void MainMenuShip::look() {
  auto& input = engine::Input::of(device());
  auto& events = engine::EventSystem::of(device());
  for (int i = 0; i < input.touchCount(); ++i) {
    const engine::Touch& t = input.GetTouch(i);
    if (t.phase == engine::TouchPhase::Moved && !buttonDown && !events.IsPointerOverControl(t.fingerId)) {
      buttonDown = true;
      setGunStartRot = true;
      movingTouchId = t.fingerId;
    } else if (t.phase == engine::TouchPhase::Ended && buttonDown && t.fingerId == movingTouchId) {
      buttonDown = false;
    }
  }
  if (!buttonDown) return;
  const engine::Touch* finger = input.FindTouch(movingTouchId);
  engine::Transform* pivot = CameraPivot.get();
  if (!finger || !pivot) {
    buttonDown = false;  // the finger went without an ended phase: the drag is over
    return;
  }
  for (int i = 0; i < input.touchCount(); ++i)
    if (input.GetTouch(i).fingerId == movingTouchId) movingIndex = i;
  // A drag's first frame takes the current angles and finger position as its baseline, so the view
  // does not jump from where the last drag ended.
  if (setGunStartRot) {
    const engine::Vector3 e = pivot->localEulerAngles();
    rotationX = signedAngle(e.x);
    rotationY = signedAngle(e.y);
    shipOffsetRotY = transform().eulerAngles().y;
    oldTouchPos = finger->position;
    setGunStartRot = false;
  }
  const float H = static_cast<float>(std::max(1, engine::Screen::height()));
  const float s2 = Sensitivity * Sensitivity;
  const engine::Vector2 p = finger->position;
  // Dividing by the screen height makes drags independent of resolution: 108 pixels on a height of
  // 1080 turn 10 degrees at sensitivity 1, and 40 at sensitivity 2, which is squared.
  rotationY = std::clamp(rotationY + s2 * (p.x - oldTouchPos.x) / H * 100.0f, -MaxRotY, MaxRotY);
  rotationX = std::clamp(rotationX - s2 * (p.y - oldTouchPos.y) / H * 100.0f, MaxNegRotX, MaxPosRotX);
  oldTouchPos = p;
  pivot->setLocalRotation(engine::Quaternion::Euler(rotationX, rotationY, 0.0f));
  // This pivot's world yaw loses what the ship has turned since the drag began: from 40 to 50
  // degrees takes off 10, countering the ship's own turn.
  if (pivot->gameObject().name() == "DeckGunCamPivot") {
    const engine::Vector3 e = pivot->eulerAngles();
    const float y = transform().eulerAngles().y;
    pivot->setRotation(engine::Quaternion::Euler(e.x, e.y - (y - shipOffsetRotY), e.z));
  }
}

}  // namespace game
