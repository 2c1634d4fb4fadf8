#pragma once
// The team battle's list screen: one row per entry of the waiting list, then the teams in
// their colours, then the score board. Each row of `PlayersUI` has the texts "Name",
// "Score", "Kills" and "Deaths" and a background image.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/Text.h"
#include "game/match/TeamPlayerData.h"

namespace game {

class TeamUiBattle final : public engine::Component {
 public:
  static TeamUiBattle* Instance();

  std::vector<engine::Ref<engine::GameObject>> PlayersUI;
  engine::Color ColorDefault{0.92f, 0.92f, 0.92f, 0.9f};
  engine::Color ColorRedTeam{0.95f, 0.45f, 0.42f, 0.9f};
  engine::Color ColorBlueTeam{0.45f, 0.62f, 0.95f, 0.9f};

  // The waiting list as it stands: names on the default colour, empty rows transparent.
  void UpdateList();
  // The teams: red members first, then blue, each row in its team's colour.
  void ShowTeamColor();

  // A row's text child, or null.
  engine::Text* rowText(std::size_t row, const char* name) const;
  void setRowColor(std::size_t row, engine::Color color) const;
  // The entry's name as the list shows it: highlighted for the local player.
  std::string shownName(const TeamPlayerData& entry) const;
  bool isLocal(const TeamPlayerData& entry) const;

  void Awake() override;
};

// Text wrapped so that the local player's row stands out.
std::string highlightedText(const std::string& text);

}  // namespace game
