#include "game/battle/ship/ShipCreationRule.h"

#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/shared/Constants.h"
#include "game/shared/PhotonNetwork.h"

namespace game {

bool mayCreateInBattle(const net::ViewRecord& record, const ShipCatalogue& catalogue, const PhotonNetwork& network) {
  const bool ai = record.templateName.starts_with(Constants::AI_PREFIX);
  if (!catalogue.find(record.templateName)) return false;
  const bool roomOwned = record.owner == net::kRoomActor;
  if (ai != roomOwned) return false;
  if (roomOwned) return true;  // the relay takes room objects from the master alone
  // One ship per player: refused while another of the same player's lives here.
  for (const auto& [id, ref] : network.views()) {
    const PhotonView* v = ref.get();
    if (v && id != record.view && v->ownerActor() == record.owner && v->GetComponent<ShipController>()) return false;
  }
  return true;
}

void installShipCreationRule(engine::Device& device) {
  engine::Device* d = &device;
  device.local<PhotonNetwork>().setCreationRule([d](const net::ViewRecord& record, const PhotonNetwork& network) {
    return mayCreateInBattle(record, d->local<ShipCatalogue>(), network);
  });
}

}  // namespace game
