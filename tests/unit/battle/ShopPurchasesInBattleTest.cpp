// What the menu sells is what the battle sails and fires: upgrades and guns bought in the
// shop on one device, then that device's own ship in battle.
#include <stdexcept>

#include <gtest/gtest.h>

#include "game/battle/weapons/Gun.h"
#include "game/menu/BuyGuns.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShipStats.h"
#include "game/menu/Upgrade.h"
#include "game/services/SecurePlayerPrefs.h"
#include "unit/battle/BattleDevice.h"

namespace {

using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Buys upgrades and guns through the menu's own controls, then spawns that device's ship and
// checks its figures and batteries. The two halves meet in SecurePlayerPrefs, so the purchases
// have to be finished before the ship is made. This helper picks a battery by kind, inactive ones
// included, and throws when there is none so that callers can use the reference unchecked.
game::Gun& batteryOf(game::ShipController& ship, game::GunType kind) {
  std::vector<game::Gun*> guns;
  ship.gameObject().GetComponentsInChildren<game::Gun>(guns, true);
  for (game::Gun* g : guns)
    if (g->ThisGun == kind) return *g;
  throw std::logic_error("no such battery");
}

TEST(ShopPurchasesInBattle, TheShipSailsAndFiresWithWhatWasBought) {
  battle_test::BattleDevice battle;
  battle.on([&] {
    game::ShipStats::Unlock("flying_dutchman");  // 4 deck guns, 6 a side
    SecurePlayerPrefs::Set(keys::ZLATO, 100000);
    SecurePlayerPrefs::Set(keys::SpeedUpgrade, 40.0f);
    SecurePlayerPrefs::Set(keys::RotationSpeedUpgrade, 8.0f);
    SecurePlayerPrefs::Set(keys::HealthUpgrade, 200.0f);

    // The menu is built asleep and woken once complete, so its components wake with all the
    // upgrade controls already in place. Each child carries its figure's key as its name, which is
    // how the clicks below find it.
    engine::GameObject& menu = battle.device.scene().CreateSleeping("MainMenu");
    for (const auto& figure : game::kUpgradeFigures)
      menu.CreateChild(std::string(figure.key.name)).AddComponent<game::Upgrade>().Configure(figure);
    menu.AddComponent<game::ShipStats>();
    menu.AddComponent<game::BuyGuns>();
    battle.device.scene().Wake(menu);
  });
  battle.frames(3);
  battle.on([&] {
    engine::GameObject& menu = *battle.device.scene().Find("MainMenu");
    auto control = [&](const char* key) { return menu.transform().Find(key)->gameObject().GetComponent<game::Upgrade>(); };
    // Speed is listed twice and so rises two steps, from 40 to 42. Rotation goes from 8 to 8.5 and
    // health from 200 to 220.
    for (const char* key : {"SpeedUpgrade", "SpeedUpgrade", "RotationSpeedUpgrade", "HealthUpgrade", "LongRangeDamage",
                            "LongRangeRof", "ShortRangeRange", "ShortRangeRof"})
      control(key)->ClickUpgrade();
    auto* guns = menu.GetComponent<game::BuyGuns>();
    guns->ClickBuyLongRange();
    guns->ClickBuySrLeft();
    EXPECT_EQ(game::PlayerStats::NIVO(), 9);
  });

  game::ShipController& ship = battle.ship("flying_dutchman", {0, 0, 0});
  // The stored speed is in km/h and the ship sails in metres per second, hence the division by
  // 3.6.
  EXPECT_FLOAT_EQ(ship.Speed(), 42.0f / 3.6f);
  EXPECT_FLOAT_EQ(ship.RotationSpeed(), 8.5f);
  EXPECT_EQ(ship.Health(), 220);

  struct Battery { game::GunType kind; std::size_t barrels; int damage; float range; float reload; };
  // One deck gun and one left gun were bought, so left and right differ in barrels alone. The
  // short-range upgrades count for both sides, which share the range of 57 and the reload of 3.4.
  const Battery expected[] = {
      {game::GunType::LongRangeGun, 3, 21, 150.0f, 6.4f},
      {game::GunType::LeftGuns, 4, 10, 57.0f, 3.4f},
      {game::GunType::RightGuns, 3, 10, 57.0f, 3.4f},
  };
  for (const Battery& b : expected) {
    game::Gun& gun = batteryOf(ship, b.kind);
    EXPECT_EQ(gun.Guns.size(), b.barrels) << static_cast<int>(b.kind);
    EXPECT_EQ(gun.Damage(), b.damage) << static_cast<int>(b.kind);
    EXPECT_FLOAT_EQ(gun.MaxRange(), b.range) << static_cast<int>(b.kind);
    EXPECT_FLOAT_EQ(gun.RateOfFire(), b.reload) << static_cast<int>(b.kind);
  }
}

}  // namespace
