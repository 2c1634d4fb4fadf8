#pragma once
// The battle screen's panels and controls on the "_Scripts" object: the info panel with the
// scoreboard, ping and map times and its two modes (a map running, the wait for the next
// map); the leave-game dialog, also opened by the tutorial's skip button and the device's
// back key; the leaderboard bonus icons; the references to every battle button and reload
// indicator that the ships and batteries look up; and the levels mode's ammunition choice.
#include <array>

#include "engine/audio/AudioSource.h"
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
  // Yearly, random, monthly; each has one child per bonus kind, "0" to "8".
  std::array<engine::Ref<engine::GameObject>, 3> Bonuses;
  engine::Ref<engine::AudioSource> ClickButtonSound;
  bool isNextMap = false;    // the panel is showing the wait for the next map
  bool skipClicked = false;  // the dialog was opened by the tutorial's skip button
  bool readsBackKey = true;  // off where the scene's own screen takes the back key (levels)

  // The info button: shows the panel (closing the chat, hiding the battle buttons and
  // refreshing the scoreboard) or hides it (bringing the buttons back while a map runs and
  // the local ship is afloat).
  void ClickCallGameInfo();
  // The leave button and the back key: the dialog opens or closes.
  void ClickLeaveTheGame();
  // Leaving: the tutorial counts as done when its skip button opened the dialog; the room
  // is left and the main menu loads.
  void ClickLeaveTheGameYes();
  void ClickLeaveTheGameNo();
  // The tutorial's skip button: the dialog, marked as a skip.
  void Skip();

  void ShowGameInfoPnl(bool show);
  void ShowBattleButtons(bool show);
  // Between maps: the panel with the next-map text, no battle buttons.
  void ShowNextMapTime();
  // A map is running: the info panel shows the ping and the map time, not the next-map time.
  void ShowMapTime();
  // The levels mode's long-range ammunition: harpoons (1) or cannonballs (0).
  void SetHarpoon();
  void RemoveHarpoon();
  // The info panel is on the screen.
  bool isGameInfoShown() const { return GameInfo && GameInfo->activeInHierarchy(); }

  void Start() override;
  void Update() override;

 private:
  void click();
  void showBonuses();
};

}  // namespace game
