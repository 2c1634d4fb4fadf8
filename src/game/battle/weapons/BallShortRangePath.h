#pragma once
// A broadside battery's aim preview: while the battery is selected every barrel shows the arc
// of a broadside shot at the battery's current elevation, with a hit marker where the arc
// first meets anything. The arcs share the shot's gravity, muzzle speed and elevation rule,
// so preview and shot agree.
//
// StartDrawPath(delay) shows the markers and the arcs and starts drawing after `delay`
// seconds (the battle HUD passes its camera glide time, so the arcs bend once the camera has
// arrived); StopDrawPath() stops and hides them all. Each frame the marker of an arc goes to
// the first point where the arc as drawn the frame before meets anything (one short ray per
// vertex pair, none once it is placed); it stays where it was when the arc meets nothing.
// The arcs are rewritten in place: every arc of one battery has the first arc's vertex count.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace game {

class BallShortRangePath final : public engine::Component {
 public:
  engine::Ref<engine::Transform> SR_Gun;      // its local pitch is the battery's elevation
  float speed = 0.0f;                         // the battery's muzzle speed, taken at start
  float angle = 0.0f;                         // current elevation, degrees
  float TimerPlus = 0.15f;                    // flight seconds between two vertex pairs
  std::string HitIndicator = "HitIndicator";  // template of the hit marker
  std::vector<engine::Ref<engine::GameObject>> hitIndicators;  // one per arc, made at start
  std::vector<engine::Ref<engine::GameObject>> ShootPaths;     // one arc object per barrel

  void StartDrawPath(float delay);
  void StopDrawPath();
  bool isDrawing() const { return static_cast<bool>(drawing_); }

  void Start() override;
  void OnDestroy() override;

 private:
  // One arc while drawing.
  struct shootPath {
    bool IsHit = false;
    std::shared_ptr<engine::Mesh> Mesh;
    std::vector<engine::Vector3> Vertices;
  };

  engine::Co drawPath(float delay);

  std::vector<shootPath> paths_;
  engine::CoroutineId drawing_;
};

}  // namespace game
