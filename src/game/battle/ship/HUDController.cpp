#include "game/battle/ship/HUDController.h"

#include "engine/core/GameObject.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/weapons/Gun.h"

namespace game {

void HUDController::Awake() {
  // The template leaves the batteries to be found: they are the Gun children of the ship.
  if (DeckGun && LeftGun && RightGun) return;
  std::vector<Gun*> guns;
  gameObject().GetComponentsInChildren<Gun>(guns, true);
  for (Gun* g : guns) {
    if (g->ThisGun == GunType::LongRangeGun && !DeckGun) DeckGun = g;
    if (g->ThisGun == GunType::LeftGuns && !LeftGun) LeftGun = g;
    if (g->ThisGun == GunType::RightGuns && !RightGun) RightGun = g;
  }
}

void HUDController::LongRangBtn() { MyCamera::setActiveGun(DeckGun.get()); }

void HUDController::DeathCamera() { MyCamera::setActiveGun(DeckGun.get()); }

}  // namespace game
