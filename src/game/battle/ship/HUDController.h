#pragma once
// The battle HUD on the local player's ship (enabled on the owner's device only): battery
// selection, the camera placement that goes with each battery, firing, and the death camera.
//
// The battle buttons call ButtonPressed with their object's name; while the ship's object is
// active and the connection is good the operation of that name runs on the next pass of
// scheduled calls (never inside the press). The battery buttons are "LongRangBtn",
// "ShortRangeLeftBtn" and "ShortRangeRightBtn"; the shoot button is renamed
// "ButtonLongRange" or "ButtonShortRange" with every battery change, so one button fires
// whatever is selected.
//
// Selecting a battery makes it MyCamera's active gun, shows the crosshair and the deck arcs
// for the deck battery only, starts the chosen broadside's aim preview (after the camera's
// glide) and stops the other, and glides the main camera over MyCameraSpeed seconds onto the battery's
// camera place, handing the touch control its pivot and limits.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

namespace game {

class Gun;
class MyCamera;

class HUDController final : public engine::Component {
 public:
  static constexpr float kAimRayLength = 1000.0f;

  float MyCameraSpeed = 0.5f;  // seconds the camera takes to glide to a battery's place
  engine::LayerMask Water = engine::LayerMask::Of(engine::Layers::Water);
  engine::Ref<Gun> DeckGun;
  engine::Ref<Gun> LeftGun;
  engine::Ref<Gun> RightGun;
  engine::Ref<engine::GameObject> ShootButton;  // the battle screen's shoot button
  engine::Ref<engine::Transform> croshair;      // the main camera's "Croshair"
  engine::Ref<engine::Transform> MainCamera;
  engine::Ref<MyCamera> myCam;

  // A battle button's press, by the button's object name.
  void ButtonPressed(std::string_view buttonName);

  // Battery selection.
  void LongRangBtn();
  void ShortRangeLeftBtn();
  void ShortRangeRightBtn();
  // Firing: the deck battery at the water under the crosshair; a broadside's next barrel,
  // and the one after it on batteries of six barrels or more.
  void ButtonLongRange();
  void ButtonShortRange();
  // The local ship was destroyed: the deck battery's camera place, then the camera is left
  // where it is while the ship sinks.
  void DeathCamera();
  // The main camera sits on the active battery's camera place: its glide is over.
  bool cameraArrived() const;

  void Awake() override;
  void Start() override;

 private:
  void setUp();
  void select(Gun* gun, bool crosshair, const char* shootName);
  void setUpCamera();
  engine::Co moveCamera();

  engine::CoroutineId glide_;
  bool setUpDone_ = false;
};

}  // namespace game
