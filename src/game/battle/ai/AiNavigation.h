#pragma once
// A captain that leaves the sailing to the navigation mesh: at a fixed interval it sends its
// agent to the nearest ship's target point. With no ship about, the agent keeps its course.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class AiNavigation final : public engine::Component {
 public:
  float choseDirectionSpeed = 2.0f;  // seconds between two updates
  engine::Ref<engine::NavMeshAgent> agent;

  void Start() override;

 private:
  engine::Co follow();
};

}  // namespace game
