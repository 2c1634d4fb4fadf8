#pragma once
// The creak of the local ship's rigging (enabled on the owner's device only): loud at the
// ship, half as loud at the deck camera's distance, fading on with the camera's distance
// from the ship. Every 0.1 s the volume is (1 - 0.5 x d / maxDistance) x 0.2, d the distance
// from the ship to the main camera and maxDistance the deck battery's camera place's
// distance from its pivot.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class SoundShipRopes final : public engine::Component {
 public:
  static constexpr float kInterval = 0.1f;

  float maxDistance = 1000.0f;  // set on creation from the deck camera place
  engine::Ref<engine::Transform> mainCamera;

  // The rigging's volume with the camera `distance` from the ship.
  float VolumeAt(float distance) const;

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Co follow();
};

}  // namespace game
