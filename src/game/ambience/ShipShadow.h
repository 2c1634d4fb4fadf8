#pragma once
// A ship's pre-rendered shadow: a flat plane under the ship showing one image of a 6 x 6
// sheet, one image per 10 degrees of heading. Every 0.2 s the image follows the ship's
// heading; the plane itself always lies at yaw 90 in the world, so every image is seen
// from the side it was drawn for.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace game {

class ShipShadow final : public engine::Component {
 public:
  static constexpr float kInterval = 0.2f;

  engine::Ref<engine::Transform> ShadowPlane;  // the plane under the ship with the sheet
  int columns = 6;
  int rows = 6;

  // The sheet's texture offset for a ship heading `yaw` degrees (0..360): image
  // g = 36 - floor(yaw) / 10 (1..36), h = g / columns, offset (h - g / columns + 0.83, h / rows).
  engine::Vector2 OffsetFor(float yaw) const;

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Co follow();
};

}  // namespace game
