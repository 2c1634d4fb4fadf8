#pragma once
// The current ship behind the menu: it sails the harbour's waypoints lap after lap with the
// battle ship's turning and moving rule, at the stored speed and turning upgrades (capped by
// the ship's maxima), and a drag on the sea turns the view around it with the battle
// camera's drag rule. It also carries the ship's catalogue values for the shop.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace game {

class MainMenuShip final : public engine::Component {
 public:
  // Catalogue values of this ship.
  int ShipPrice = 0;
  float MaxSpeed = 60.0f;     // km/h
  float MaxRotSpeed = 20.0f;  // degrees per second
  float MaxHealth = 100.0f;
  int MaxNumbLongRangeGuns = 1;
  int MaxNumbShortRangeGuns = 2;
  std::vector<engine::Ref<engine::GameObject>> LongRangeGuns, LeftShortRangeGuns, RightShortRangeGuns;

  // Showcase.
  engine::Ref<engine::Transform> MyCam;
  float Sensitivity = 1.0f;
  engine::Ref<engine::Transform> CameraPivot;
  engine::Ref<engine::Transform> PlaceForCamera;
  float MaxRotY = 180.0f;
  float MaxPosRotX = 30.0f;
  float MaxNegRotX = -10.0f;
  float rotationY = 0.0f;
  float rotationX = 0.0f;
  engine::Ref<engine::Transform> DirectionForward;
  engine::Vector3 shipDirection;
  float Speed = 0.0f;          // metres per second
  float RotationSpeed = 0.0f;  // degrees per second
  engine::Ref<engine::Transform> WayPoints;
  int WayPointsIndex = 0;

  bool buttonDown = false;
  bool setGunStartRot = true;
  float shipOffsetRotY = 0.0f;
  engine::Vector2 oldTouchPos;
  int movingTouchId = -1;
  int movingIndex = 0;

  // Re-reads the speed and turning upgrades; runs after every purchase while enabled.
  void initializeShip();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Co sail();
  void look();
  bool sailing_ = false;
  std::uint64_t purchases_ = 0;  // the purchase notification's subscription while enabled
};

}  // namespace game
