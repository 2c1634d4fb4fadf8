/*
 * Sorts a ship once, in Start, into played here or merely watched, from its PhotonView and the
 * IsAi flag. Each branch enables just its own components, so the template has to leave both sets
 * disabled. Components a ship lacks are skipped, which lets player and AI ships share this code.
 */
#include "game/battle/ship/ShipNetworkSpliter.h"

#include "engine/core/GameObject.h"
#include "game/ambience/MyLOD.h"
#include "game/ambience/SoundShipRopes.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/ShipController.h"
#include "game/shared/PhotonView.h"

namespace game {

void ShipNetworkSpliter::Start() {
  auto* view = GetComponent<PhotonView>();
  auto* ship = GetComponent<ShipController>();
  // A ship without a PhotonView counts as this device's own.
  bool mine = view ? view->isMine() : true;
  // AI ships belong to the room: the master client decides for them, but nobody plays them.
  bool played = mine && !(ship && ship->IsAi);
  if (played) {
    if (auto* hud = GetComponent<HUDController>()) hud->setEnabled(true);
    if (auto* cam = GetComponent<MyCamera>()) cam->setEnabled(true);
    if (auto* ropes = GetComponent<SoundShipRopes>()) ropes->setEnabled(true);
    for (const auto& r : MyPhotonViewRenderers)
      if (r) r->setEnabled(true);
    return;
  }
  // These names must match the children the ship template creates.
  for (const char* name : {"MaxRange", "DirectionFlag"})
    if (engine::Transform* child = transform().Find(name)) child->gameObject().SetActive(false);
  if (auto* plate = GetComponent<GuiFollow>()) plate->setEnabled(true);
  if (auto* lod = GetComponent<MyLOD>()) lod->setEnabled(true);
}

}  // namespace game
