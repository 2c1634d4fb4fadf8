#pragma once
// The tip line of a battle scene while it connects: each load of a battle scene shows the
// next of seven tips, in a cycle kept in the plain preference "tipIndex".
#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class Tips final : public engine::Component {
 public:
  static constexpr std::array<std::string_view, 7> kTips = {
      "HUNT FOR BIGGER SHIPS TO GET MORE GOLD",
      "USE SIDE GUNS FOR CLOSE COMBAT",
      "WHEN TWO SHIPS COLLIDE, EACH SHIP TAKES DAMAGE\nIN THE AMOUNT OF HEALTH OF SHIP IT COLLIDED WITH",
      "AT THE END OF A MAP YOU WILL GET BONUS GOLD\n(KILLS - DEATHS) x 20 GOLD",
      "SPEND YOUR GOLD ON UPGRADES OR NEW SHIPS",
      "ALL UPGRADES TRANSFER TO A NEWLY PURCHASED SHIP",
      "GET INTO TOP TEN ON THE LEADERBOARD\n TO GET RANDOM BONUS",
  };

  engine::Ref<engine::Text> TipsTxt;

  // The tip shown for a stored index (a stored value out of range shows the first tip),
  // and the index stored after it.
  static int shownIndex(int stored);
  static int nextIndex(int stored);

  void Start() override;
};

}  // namespace game
