#pragma once
// A burning wreck part of a ship's explosion: it trails smoke while it falls and, once it
// has touched the sea, sinks straight down until the explosion object goes.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class ExplosionShipParts final : public engine::Component {
 public:
  engine::Ref<engine::Transform> FirePoint;  // where the smoke trail plays
  bool isStart = false;                       // the falling phase has begun (after 0.5 s)
  bool isSink = false;                        // it has touched the water

  void OnEnable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Co burn();
};

}  // namespace game
