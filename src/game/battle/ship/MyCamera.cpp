#include "game/battle/ship/MyCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/ship/ShipController.h"
#include "game/menu/Settings.h"

namespace game {
namespace {

using engine::Mathf::Clamp;

// An angle read back in 0..360 as the signed angle the aim works with.
float signedAngle(float degrees) { return degrees > 89.0f ? degrees - 360.0f : degrees; }

}  // namespace

void MyCamera::Start() {
  MyCam = engine::Camera::main();
  if (MyCam) {
    MyCam->gameObject().SetActive(true);
    MyCam->setEnabled(true);
  }
  Sensitivity = Settings::AIM_SENSITIVITY();
}

void MyCamera::LateUpdate() {
  touchPass();
  if (buttonDown) aimingPass();
}

void MyCamera::touchPass() {
  engine::InputState& input = engine::Input::of(device());
  for (int i = 0; i < input.touchCount(); ++i) {
    const engine::Touch& touch = input.GetTouch(i);
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        if (!engine::EventSystem::of(device()).IsPointerOverControl(touch.fingerId))
          beganTouchTime = engine::Time::time();
        break;
      case engine::TouchPhase::Moved:
        // Any moving finger starts a drag; while one runs the others are ignored.
        if (!buttonDown) {
          buttonDown = true;
          setGunStartRot = true;
          movingTouchId = touch.fingerId;
        }
        break;
      case engine::TouchPhase::Ended:
        if (engine::Time::time() - beganTouchTime < kTapSeconds) tap(touch.position);
        if (touch.fingerId == movingTouchId) buttonDown = false;
        break;
      case engine::TouchPhase::Canceled:
        // The system took the aiming finger away: the drag ends as if it had been lifted.
        if (touch.fingerId == movingTouchId) buttonDown = false;
        break;
      case engine::TouchPhase::Stationary:
        break;
    }
  }
}

void MyCamera::tap(engine::Vector2 screenPosition) {
  if (!MyCam || !Ship) return;
  engine::Ray ray = MyCam->ScreenPointToRay(screenPosition);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray.origin, ray.direction, kTapRayLength, TapTargets | Water, hit)) return;
  // The water lies on under the land, so a ray against it alone would steer into an island.
  if (!hit.transform || !Water.Contains(hit.transform->gameObject().layer())) return;
  if (auto* ship = Ship->gameObject().GetComponent<ShipController>()) ship->StartShipRotation(hit.point);
}

void MyCamera::aimingPass() {
  engine::InputState& input = engine::Input::of(device());
  movingIndex = -1;
  for (int i = 0; i < input.touchCount(); ++i)
    if (input.GetTouch(i).fingerId == movingTouchId) {
      movingIndex = i;
      break;
    }
  // The aiming finger is gone without an end of its own: the drag is over.
  if (movingIndex < 0) {
    buttonDown = false;
    return;
  }
  const engine::Vector2 p = input.GetTouch(movingIndex).position;

  if (setGunStartRot) {
    if (!CameraPivot) return;
    engine::Vector3 e = CameraPivot->localEulerAngles();
    rotationX = signedAngle(e.x);
    rotationY = signedAngle(e.y);
    shipOffsetRotY = Ship ? Ship->eulerAngles().y : 0.0f;
    oldTouchPos = p;
    setGunStartRot = false;
  }
  if (!CameraPivot) return;

  // Both axes are measured in screen heights.
  const float h = static_cast<float>(engine::Screen::of(device()).height);
  const float gain = Sensitivity * Sensitivity / h * 100.0f;
  rotationY = Clamp(rotationY + gain * (p.x - oldTouchPos.x), -MaxRotY, MaxRotY);
  rotationX = Clamp(rotationX - gain * (p.y - oldTouchPos.y), MaxNegRotX, MaxPosRotX);
  oldTouchPos = p;
  turnGuns();
}

void MyCamera::Aim(float pitch, float yaw) {
  if (!CameraPivot) return;
  rotationY = Clamp(yaw, -MaxRotY, MaxRotY);
  rotationX = Clamp(pitch, MaxNegRotX, MaxPosRotX);
  shipOffsetRotY = Ship ? Ship->eulerAngles().y : 0.0f;
  setGunStartRot = true;
  turnGuns();
}

void MyCamera::turnGuns() {
  engine::Transform& pivot = *CameraPivot;
  pivot.setLocalRotation(engine::Quaternion::Euler(rotationX, rotationY, 0.0f));
  const bool deck = pivot.gameObject().name() == kDeckPivotName;
  if (deck && Ship) {
    // The long-range aim stays on its bearing in the world while the ship turns.
    engine::Vector3 e = pivot.eulerAngles();
    float turned = Ship->eulerAngles().y - shipOffsetRotY;
    pivot.setRotation(engine::Quaternion::Euler(e.x, e.y - turned, e.z));
  }
  Gun* gun = ActiveGun();
  if (!gun) return;
  const float yaw = pivot.localEulerAngles().y;
  const float barrelPitch = deck ? rotationX - 50.0f : rotationX;
  for (std::size_t i = 0; i < gun->Guns.size(); ++i) {
    if (!gun->Guns[i]) continue;
    gun->Guns[i]->setLocalRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    if (engine::Transform* barrel = gun->cannon(static_cast<int>(i)))
      barrel->setLocalRotation(engine::Quaternion::Euler(barrelPitch, 0.0f, 0.0f));
  }
}

}  // namespace game
