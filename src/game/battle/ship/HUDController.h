#pragma once
// The battle HUD on the local player's ship (enabled on the owner's device only). This first
// version selects the deck battery when the ship comes back and at its death; the buttons,
// the camera placement and the firing come with the battle HUD.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class Gun;

class HUDController final : public engine::Component {
 public:
  float MyCameraSpeed = 0.5f;  // seconds the camera takes to glide to a battery's place
  engine::Ref<Gun> DeckGun;
  engine::Ref<Gun> LeftGun;
  engine::Ref<Gun> RightGun;

  // Selects the long-range battery.
  void LongRangBtn();
  // The local ship was destroyed: back to the long-range battery.
  void DeathCamera();

  void Awake() override;
};

}  // namespace game
