#pragma once
// The deck battery's aim preview: every deck barrel has a ribbon arc that bends, every frame,
// along the parabola a long-range shot would fly to the point of the water under the
// crosshair, with the same elevation and speed rule and flight time as the shot itself
// (so preview and shot agree). When the crosshair meets no water the arcs keep their last
// shape. The arcs are not limited to the battery's range.
//
// An arc mesh is a strip: vertices 2i and 2i+1 are the two edges of the ribbon at step i,
// TimerPlus seconds of flight apart. Each vertex keeps its own x (the ribbon's width); its y
// and z are rewritten in place every frame, so a frame allocates nothing.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Mesh.h"
#include "game/battle/weapons/BallLongRange.h"

namespace game {

// One deck barrel's arc.
struct ShootPath {
  engine::Ref<engine::Transform> ShootPathTra;  // the arc object, at its barrel
  std::shared_ptr<engine::Mesh> Mesh;           // cached at the first frame
  std::vector<engine::Vector3> Vertices;        // cached, rewritten every frame
  float Speed = 0.0f;                           // units/s
  float Angle = 0.0f;                           // degrees
};

class BallLongRangePath final : public engine::Component {
 public:
  static constexpr float kAimRayLength = 1000.0f;

  engine::LayerMask WaterLayer = engine::LayerMask::Of(engine::Layers::Water);
  float FlightTime = BallLongRange::kFlightTime;  // must equal the long-range ball's
  float TimerPlus = 0.2f;                         // flight seconds between two vertex pairs
  std::vector<ShootPath> SpList;                  // one per deck barrel

  // The elevation, in degrees, of a shot that reaches a point `distance` away and
  // `displacement` higher after `time` seconds; and its muzzle speed.
  static float ShootingAngle(float distance, float time, float displacement);
  static float ProjectileSpeed(float angle, float distance, float time);

  void Start() override;

 private:
  engine::Co findTarget();
  engine::Co drawPaths();
};

}  // namespace game
