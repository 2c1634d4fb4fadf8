#pragma once
// The floating health bar and name plate over another device's ship (enabled on the other
// devices only). This first version makes the plate under the battle canvas and keeps its
// bar and name for ShipController and ShipGameStats to fill; following the ship on the
// screen comes with the battle HUD.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class GuiFollow final : public engine::Component {
 public:
  engine::Ref<engine::Transform> ParentP;      // point above the ship the plate follows
  engine::Ref<engine::Image> HealthBar;        // the plate's "HealthBar"
  engine::Ref<engine::Text> PlayerNameTxt;     // the plate's "ShipName"
  engine::Ref<engine::GameObject> plate;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace game
