#pragma once
// The battle screen's panels and controls on the "_Scripts" object. This first version holds
// the objects the ship, its batteries and its score record look up (the info panel, the
// canvas, the reload indicators, the buttons group) and shows or hides the panel and the
// buttons; the dialogs, bonus icons and map times come with the battle HUD.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class UI_Battle final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> GameInfo;    // the info panel: scoreboard rows "0".."9"
  engine::Ref<engine::GameObject> maincanvas;  // the battle canvas
  engine::Ref<engine::GameObject> LeaveTheGame;
  engine::Ref<engine::GameObject> BattleButtons;
  engine::Ref<engine::GameObject> ShootBtn, LongRangBtn, ShortRangeLeftBtn, ShortRangeRightBtn;
  engine::Ref<engine::GameObject> Harpoon;
  engine::Ref<engine::Image> LongRangShootIndicator, ShortRangeLeftShootIndicator, ShortRangeRightShootIndicator;
  engine::Ref<engine::GameObject> GameInfoPing, GameInfoTime;
  engine::Ref<engine::Text> PhotonPing, MapTimeValue, GameInfoNextMapTime;
  engine::Ref<engine::GameObject> PingIsToHigh;
  std::array<engine::Ref<engine::GameObject>, 3> Bonuses;  // yearly, random, monthly
  bool isNextMap = false;
  bool skipClicked = false;

  void ShowGameInfoPnl(bool show);
  void ShowBattleButtons(bool show);
  // Between maps: the panel with the next-map text, no battle buttons.
  void ShowNextMapTime();
  // A map is running: the info panel shows the ping and the map time, not the next-map time.
  void ShowMapTime();
  // The info panel is on the screen.
  bool isGameInfoShown() const { return GameInfo && GameInfo->activeInHierarchy(); }
};

}  // namespace game
