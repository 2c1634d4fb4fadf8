#pragma once
// A ship class as data/ships.json describes it: the menu figures, the battle values of the
// template, a few hull numbers from which the template builder places colliders, barrels,
// camera places and points, the look the hull, masts and sails are made from, and the
// captain's values of its "AI_" variant. docs/ships.md gives the table and the rules.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"

namespace game {

enum class ShipStyle { Galley, Junk, Frigate, Galleon, Ironclad };

// Aiming limits of one battery and the distance under which an AI captain holds fire.
struct BatteryLimits {
  float MinRange = 0.0f;
  float MaxRotY = 0.0f;
  float MaxPosRotX = 0.0f;
  float MaxNegRotX = 0.0f;  // its magnitude is also the highest barrel elevation
};

struct ShipLook {
  ShipStyle style = ShipStyle::Frigate;
  int masts = 1;  // masts with sails, or funnels for an ironclad
  engine::Color hull{0.4f, 0.25f, 0.15f};
  engine::Color deck{0.7f, 0.55f, 0.35f};
  engine::Color sail{0.95f, 0.92f, 0.85f};  // sails, or the funnels of an ironclad
  engine::Color trim{0.8f, 0.65f, 0.15f};
};

// What an AI captain of this class is given on its template.
struct CaptainValues {
  float choseDirectionSpeed = 3.0f;  // seconds between course decisions
  float accuracy = 10.0f;            // half-width of the scatter of an aimed shot
  int collisionDistance = 40;        // closer than this to its target it turns away
};

struct ShipClass {
  std::string id;  // the ship identifier: catalogue key and template name
  int price = 0;   // ShipPrice, gold
  // Menu figures: the ceilings of the ship upgrades and of the gun shop.
  float MaxSpeed = 35.0f;     // km/h
  float MaxRotSpeed = 7.0f;   // degrees per second
  float MaxHealth = 100.0f;
  int MaxNumbLongRangeGuns = 2;
  int MaxNumbShortRangeGuns = 6;  // both broadsides together
  int MyDamegaReward = 5;         // what an attacker earns for one hit on this ship

  // Hull numbers, metres: length over the deck, beam, height of the deck above the
  // water, depth of the keel below it.
  float length = 20.0f;
  float beam = 5.0f;
  float height = 2.5f;
  float draft = 1.2f;
  // How far ahead of the ship its bow point sails; it has to stay ahead of the ship over a
  // network delay's fast-forward.
  float bowPointDistance = 60.0f;

  ShipLook look;
  BatteryLimits deck;
  BatteryLimits broadside;
  CaptainValues captain;

  // Barrels of the deck battery, and of each broadside: half of the broadside total,
  // rounded to the nearest integer with halves to even (the gun shop's rule).
  int deckBarrels() const { return MaxNumbLongRangeGuns; }
  int sideBarrels() const;
};

// Every class of a ships file, in file order. A file that is not JSON, lacks a figure or
// holds one of the wrong type or outside its range is refused whole, with a message that
// names the ship and the field.
engine::Result<std::vector<ShipClass>> parseShipClasses(std::string_view json);
engine::Result<std::vector<ShipClass>> loadShipClasses(const std::filesystem::path& file);

// The text of a style in the file ("galley", ...), and back.
std::string_view styleName(ShipStyle style);
bool parseStyle(std::string_view text, ShipStyle& out);

}  // namespace game
