#pragma once

namespace game {

enum class GameType : int { FreeForAll = 0, TeamBattle = 1 };

// A leaderboard or video bonus, won in the menu and applied for one battle.
enum class BonusKind : int {
  None = -1,
  ShipSpeed = 0,
  TurningRate = 1,
  Health = 2,
  DeckDamage = 3,
  DeckRange = 4,
  DeckReload = 5,
  BroadsideDamage = 6,
  BroadsideRange = 7,
  BroadsideReload = 8,
};

}  // namespace game
