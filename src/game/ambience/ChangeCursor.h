#pragma once
// The finger marker: every frame the marker stands at the pointer's place on the screen, its
// image shown while the pointer is pressed (a finger is down, or the mouse button held) and
// hidden otherwise.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ChangeCursor final : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> Finger;  // the marker, with its image

  void Update() override;
};

}  // namespace game
