/*
 * Turns registered ship classes into the plain records the menu shows, and answers from fixed
 * identifier lists how a ship is sold. Only the lookup needs the device; the other functions
 * depend on the identifier alone.
 */
#include "game/menu/MenuShips.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "game/battle/ship/ShipTemplates.h"
#include "game/shared/Constants.h"

namespace game {
namespace {

MenuShip fromClass(const ShipClass& c) {
  return {.id = c.id,
          .ShipPrice = c.price,
          .MaxSpeed = c.MaxSpeed,
          .MaxRotSpeed = c.MaxRotSpeed,
          .MaxHealth = c.MaxHealth,
          .MaxNumbLongRangeGuns = c.MaxNumbLongRangeGuns,
          .MaxNumbShortRangeGuns = c.MaxNumbShortRangeGuns,
          .LongRangeGuns = c.deckBarrels(),
          .LeftShortRangeGuns = c.sideBarrels(),
          .RightShortRangeGuns = c.sideBarrels()};
}

}  // namespace

std::optional<MenuShip> findMenuShip(engine::Device& device, std::string_view id) {
  // The identifier is compared again after the lookup, so a class returned under a different one
  // counts as not found.
  if (const ShipClass* c = device.local<ShipCatalogue>().find(id); c && c->id == id) return fromClass(*c);
  return std::nullopt;
}

std::string displayName(std::string_view id) {
  std::string out(id);
  // The cast to unsigned char matters because toupper is undefined for negative char values.
  for (char& c : out) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool soldForGoldOnly(std::string_view id) {
  constexpr std::array<std::string_view, 4> goldOnly = {Constants::GREEK_SCOUT, Constants::CHINESE_JUNK,
                                                        Constants::HMS_SURPRISE, Constants::ROTTERDAM};
  return std::find(goldOnly.begin(), goldOnly.end(), id) != goldOnly.end();
}

bool soldForMoney(std::string_view id) {
  // Membership in the ship list is required too, so an unknown identifier gives false.
  return id != Constants::ETRUSCAN && id != Constants::ROTTERDAM &&
         std::find(Constants::SHIPS.begin(), Constants::SHIPS.end(), id) != Constants::SHIPS.end();
}

}  // namespace game
