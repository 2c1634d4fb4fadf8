#pragma once
// The battle camera's touch control on the local player's ship (enabled on the owner's device
// only). A quick tap on the water sets a new steering point; a drag aims the active battery
// by turning its camera pivot, and with it the battery's guns and barrels. Only touches are
// read (the window turns the mouse into a finger).
//
// After every frame's updates, for each touch in order:
//   began    not over an on-screen control: it is the latest began touch (beganTouchTime);
//   moved    starts a drag with this finger unless one runs (a finger that began on a
//            control drags too);
//   ended    less than 0.15 s after the latest began touch it is a tap: a ray from the camera
//            through it, at most 1000 units; when the first thing it meets is the water the
//            ship steers there (land or a ship in the way: nothing happens).
//            The aiming finger's end ends the drag;
//   canceled the aiming finger's cancel ends the drag (so does its disappearance).
// While a drag runs the pivot turns by 100 x Sensitivity² degrees per screen height dragged
// (right turns right, up raises the view), yaw within ±MaxRotY and pitch within
// [MaxNegRotX, MaxPosRotX]. The deck battery's aim holds its world bearing while the ship
// turns under it; a broadside's turns with the ship. Each drag starts from wherever the pivot
// was left, by the previous drag or by the battle HUD's battery change.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/Layers.h"

namespace game {

class MyCamera final : public engine::Component {
 public:
  static constexpr float kTapSeconds = 0.15f;
  static constexpr float kTapRayLength = 1000.0f;
  // The deck battery's pivot; its name alone tells the two aiming styles apart.
  static constexpr const char* kDeckPivotName = "DeckGunCamPivot";

  engine::Ref<engine::Camera> MyCam;             // the main camera, taken at the first frame
  engine::Ref<engine::Transform> Ship;           // the ship root whose controller is steered
  engine::LayerMask Water = engine::LayerMask::Of(engine::Layers::Water);
  // What a tap's ray can meet: the water and whatever stands on it. Only a first hit on the
  // water steers, so a tap on an island or a ship sets no course into it.
  engine::LayerMask TapTargets = engine::LayerMask::Of(
      {engine::Layers::Default, engine::Layers::Water, Layers::Mountains, Layers::Ship});
  float Sensitivity = 1.0f;                      // read from the store at the first frame
  engine::Ref<engine::Transform> CameraPivot;    // pivot of the active battery (set by the HUD)
  float MaxRotY = 0.0f;                          // yaw limit, both sides
  float MaxPosRotX = 0.0f;                       // upper pitch limit
  float MaxNegRotX = 0.0f;                       // lower pitch limit
  float rotationY = 0.0f;                        // current aim yaw
  float rotationX = 0.0f;                        // current aim pitch
  bool buttonDown = false;                       // a drag is in progress
  float shipOffsetRotY = 0.0f;                   // the ship's world yaw when the drag began
  bool setGunStartRot = true;                    // the next aiming frame takes its start values
  engine::Vector2 oldTouchPos;                   // the aiming finger at the previous frame
  float beganTouchTime = -std::numeric_limits<float>::infinity();
  int movingTouchId = 0;                         // finger id of the aiming finger
  int movingIndex = 0;                           // its index among the current touches

  // The local player's selected battery, one per device (written by the HUD).
  static Gun* ActiveGun() { return slot(engine::Device::current()).get(); }
  static void setActiveGun(Gun* gun) { slot(engine::Device::current()) = engine::Ref<Gun>(gun); }

  // Turns the active battery's pivot, guns and barrels to this aim, clamped to the limits,
  // as a drag that ends there would (the autopilot aims this way).
  void Aim(float pitch, float yaw);

  void Start() override;
  void LateUpdate() override;

 private:
  struct ActiveGunSlot {
    engine::Ref<Gun> gun;
  };
  static engine::Ref<Gun>& slot(engine::Device& device) { return device.local<ActiveGunSlot>().gun; }

  void touchPass();
  void aimingPass();
  void tap(engine::Vector2 screenPosition);
  // Steps 4 to 6 of an aiming frame: the pivot, the deck hold and the barrels.
  void turnGuns();
};

}  // namespace game
