#pragma once
// A checkpoint of the tutorial: a trigger volume named "1" or "2" that tells the scene's
// tutorial when any ship enters it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Tutorial;

class TutorialCheckPoint final : public engine::Component {
 public:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Ref<Tutorial> tutorial_;
};

}  // namespace game
