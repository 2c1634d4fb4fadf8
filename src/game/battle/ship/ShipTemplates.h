#pragma once
// The ship templates: for every class of data/ships.json the player's ship (template name =
// the ship identifier) and the AI ship ("AI_" + identifier), registered with a device. The
// builder places colliders, barrels, camera places and points from the class's hull
// numbers by the rules of docs/ships.md, and hangs the class's shared model under "Model".
#include <string_view>
#include <vector>

#include "engine/core/Device.h"
#include "game/battle/ship/ShipClass.h"

namespace game {

// The classes a device has registered, in file order.
struct ShipCatalogue {
  std::vector<ShipClass> classes;
  // The class of a ship identifier or of its "AI_" template name; null when unknown.
  const ShipClass* find(std::string_view idOrTemplate) const;
};

// Reads data/ships.json from the content directory and registers the 30 templates (and the
// two the ships make for themselves: the floating plate "UI_HealthBar" and the broadside hit
// marker "HitIndicator"); false,
// with the reason in the device's log, when the file cannot be used (nothing is registered).
bool registerShipTemplates(engine::Device& device);
// Registers the templates of these classes.
void registerShipTemplates(engine::Device& device, const std::vector<ShipClass>& classes);

// Where the builder puts things, from the hull numbers (shared with the docs and tests).
struct ShipLayout {
  // Barrel positions in the ship's frame, in firing order (bow first).
  static std::vector<engine::Vector3> deckBarrels(const ShipClass& c);
  static std::vector<engine::Vector3> sideBarrels(const ShipClass& c, bool left);
  // Where each broadside battery stands, and its muzzle's reach beyond the barrel pivot.
  static engine::Vector3 sideBattery(const ShipClass& c, bool left);
  static constexpr float kMuzzleReach = 1.6f;
};

}  // namespace game
