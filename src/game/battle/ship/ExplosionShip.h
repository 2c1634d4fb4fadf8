#pragma once
// The root of the explosion object made where a ship is destroyed: it hides the intact hull
// model inside it, plays the blast and removes itself, wreck parts and all, after 10 seconds.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class ExplosionShip final : public engine::Component {
 public:
  static constexpr float kLifetime = 10.0f;

  engine::Ref<engine::Transform> Ship;           // the intact hull model inside the object
  engine::Ref<engine::Transform> ShipExplosion;  // where the blast plays

  void Start() override;
};

}  // namespace game
