#pragma once
// The battle camera's touch control on the local player's ship (enabled on the owner's
// device only). This first version carries the shared active battery; touch steering and
// aiming come with the battle camera.
#include "engine/core/Component.h"
#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/battle/weapons/Gun.h"

namespace game {

class MyCamera final : public engine::Component {
 public:
  engine::Ref<engine::Transform> Ship;  // the ship root whose controller is steered

  // The local player's selected battery, one per device (written by the HUD).
  static Gun* ActiveGun() { return slot(engine::Device::current()).get(); }
  static void setActiveGun(Gun* gun) { slot(engine::Device::current()) = engine::Ref<Gun>(gun); }

 private:
  struct ActiveGunSlot {
    engine::Ref<Gun> gun;
  };
  static engine::Ref<Gun>& slot(engine::Device& device) { return device.local<ActiveGunSlot>().gun; }
};

}  // namespace game
