#pragma once
// Which networked objects another device may create in a battle: a player its one ship (a
// known ship class, player-owned), the master client AI ships ("AI_" + a known class,
// room-owned). Anything else, a second ship of one player included, is refused on arrival
// and never built.
#include "engine/core/Device.h"
#include "net/ViewRecord.h"

namespace game {

class PhotonNetwork;
struct ShipCatalogue;

bool mayCreateInBattle(const net::ViewRecord& record, const ShipCatalogue& catalogue, const PhotonNetwork& network);

// Installs the rule on the device's network (done with the ship templates).
void installShipCreationRule(engine::Device& device);

}  // namespace game
