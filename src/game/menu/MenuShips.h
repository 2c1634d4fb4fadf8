#pragma once
// The ships as the menu sells them: the fifteen classes in catalogue order with the values
// of their menu models (price, the ceilings of the ship upgrades and of the gun shop, and
// the gun models shown on deck), all taken from the ship classes of data/ships.json.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Device.h"

namespace game {

struct MenuShip {
  std::string id;
  int ShipPrice = 0;  // gold
  float MaxSpeed = 0.0f;     // km/h
  float MaxRotSpeed = 0.0f;  // degrees per second
  float MaxHealth = 0.0f;
  int MaxNumbLongRangeGuns = 0;
  int MaxNumbShortRangeGuns = 0;  // both broadsides together
  // How many gun models the menu model carries: every gun that can be bought.
  int LongRangeGuns = 0;
  int LeftShortRangeGuns = 0;
  int RightShortRangeGuns = 0;
};

// The menu ship of an identifier, from the classes the device registered; empty when the
// ships file did not have it.
std::optional<MenuShip> findMenuShip(engine::Device& device, std::string_view id);

// "GREEK SCOUT" for "greek_scout": underscores become spaces, letters upper case.
std::string displayName(std::string_view id);

// Ships the shop sells for gold only (no real-money button).
bool soldForGoldOnly(std::string_view id);
// Ships the store sells for money (every ship but the starter and "rotterdam").
bool soldForMoney(std::string_view id);

}  // namespace game
