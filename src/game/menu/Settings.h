#pragma once
// The control settings screen: the size of the battle buttons and the aiming sensitivity.
// The screen itself comes with the menu; what the battle reads lives here already: the two
// stored values, through their accessors (secure store, 1 when never set).
#include "engine/core/Component.h"

namespace game {

class Settings final : public engine::Component {
 public:
  // Scale factor of all battle buttons ("BTN_SIZE").
  static float BTN_SIZE();
  static void setBTN_SIZE(float size);
  // Aiming sensitivity of the battle camera and the menu ship ("AIM_SENSITIVITY").
  static float AIM_SENSITIVITY();
  static void setAIM_SENSITIVITY(float sensitivity);
};

}  // namespace game
