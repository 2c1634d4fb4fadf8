#pragma once
// The main menu's flow: the screens and their short panel animations, the way into battle
// (through the tutorial first, the top ten or the bonus video screen), the per-battle
// bonuses, the graphics quality, the gold shop, the update prompt and quitting.
//
// Every handler does nothing while `isInAnimation` is set: a screen change is running, or
// the update prompt has locked the menu for good. A screen change hides the panels it
// leaves ("Out", switched off a second later), waits, shows the panels it goes to ("In"),
// waits, and lets the menu go.
//
// The panels are found by name in the menu's screen files (each is named after its field
// here); the shop's panels may be missing from a menu that has no shop, and then the
// screens that would show them show nothing.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"
#include "game/shared/GameType.h"

namespace game {

// What the menu asks of the shop, the store, the video service and the account beside it.
// Left empty, each answers "not available".
struct MenuServices {
  std::function<void()> ShowMyShip;        // the stored current ship back in view
  std::function<void()> ShowLockedShips;   // the first ship for sale, with its buy buttons
  std::function<int()> ownedShipCount;     // default: counted from the stored ownership
  std::function<bool()> storeReady;        // the gold shop can sell
  std::function<bool()> videoReady;        // a rewarded video can be shown
  // Shows a rewarded video; `closed(completed, network)` runs when it closes.
  std::function<void(std::function<void(bool, std::string)>)> showRewardedVideo;
  std::function<void()> GetTop10;          // asks the account for the two top-ten tables
  std::function<bool()> takeBackKey;       // a dialog over the menu closes on the back key: true when one did
};

// The name shown for a bonus kind ("SHIPS SPEED" for 0), "" for none.
const char* bonusName(BonusKind kind);

class MainMenu final : public engine::Component, public engine::UiBindable {
 public:
  static constexpr const char* kStorePage = "https://salvo.example/store";

  // Panels, each with an "In"/"Out" animator.
  engine::Ref<engine::GameObject> MenuAnimator, ShipStatsAnimator, GunsStatsAnimator, NavigationUnlockedShipsAnimator,
      BackButtonAnimator, ChoseBattleAnimator, ShipUpgradesAnimator, LongRangeUpgradesAnimator,
      ShortRangeUpgradesAnimator, ShopAnimator, ShopShipAnimator, LockedShipStatsAnimator, LockedGunsStatsAnimator,
      NavigationLockedShipsAnimator, ShopGunsAnimator, BuyGoldAnimator, SettingsAnimator, SettingsGraphicsAnimator,
      SettingsCreditsAnimator, GameButtonsAnimator, YearlyTop10, MonthlyTop10, YearlyBonus, MonthlyBonus,
      BonusVideoAnimator, BonusVideoSmallAnimator, UpdateAnimator;
  engine::Ref<engine::Text> BonusText;
  engine::Ref<engine::GameObject> Spiner;
  engine::Ref<engine::GameObject> levelfail;
  engine::Ref<engine::Text> InfoTxt;  // the screen's info line
  engine::Color GraphicsSellectedColor{1.0f, 0.78f, 0.2f, 1.0f};
  engine::Ref<engine::AudioSource> clickMenuSound;
  engine::Ref<engine::AudioSource> clickBuySound;
  std::string storePage = kStorePage;
  MenuServices services;

  bool isInAnimation = false;
  bool isBuyGunActive = false;
  bool isSmallWindow = false;

  // Screens.
  void ClickShop();
  void ClickShopShips();
  void ClickShopGuns();
  void ClickShipStats();
  void ClickLongRangeGuns();
  void ClickShortRangeGuns();
  void ClickSettings();
  void ClickSettingsGraphics();
  void ClickSettingsCredits();
  void ClickGameButtons();
  void ClickBackButton();
  void CallBuyGold();
  // Battle.
  void ClickBattle();
  void ClickDeathMatch();
  void ClickTeamBattle();
  void ClickStartBattle();
  void ChooseMode();
  void ClickCloseLevelFail();
  // Bonuses.
  void ClickBonusVideo(bool isSmall);
  void ClickCloseSmallBonusWindow();
  void ClickCloseYearlyBonus();
  void ClickCloseMonthlyBonus();
  void GetYearlyBonus();
  void GetMonthlyBonus();
  // A kind not held in any of the three bonus slots, drawn uniformly.
  BonusKind getBonusNumber() const;
  // Graphics.
  void ClickGraphicsFast();
  void ClickGraphicsMedium();
  void ClickGraphicsGood();
  // Update prompt, store page, quitting.
  void CallUpdateYourGame();
  void ClickUpdate();
  void ClickQuit();
  void SetActiveUnlockedShipsNavigation();
  // The device's back key: quits on the main screen, goes back anywhere else.
  void BackKey();

  // Shows or hides a panel with its animation.
  void animInOut(engine::GameObject* panel, bool in);
  // A short text on the info line for `seconds`.
  void ShowInfo(std::string text, float seconds = 7.0f);

  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  using Panels = std::vector<engine::Ref<engine::GameObject>>;
  Panels main() const;
  void click();
  // Hide, wait, show, wait, then `after`: one screen change.
  void transition(Panels hide, float firstWait, Panels show, float secondWait, std::function<void()> after = {});
  engine::Co runTransition(Panels hide, float firstWait, Panels show, float secondWait, std::function<void()> after);
  engine::Co hideLater(engine::Ref<engine::GameObject> panel, std::uint64_t generation);
  engine::Co lockButton(engine::Ref<engine::GameObject> window);
  engine::Co waitForTopTen(engine::Ref<engine::GameObject> panel, BonusKind* slot, engine::Ref<engine::GameObject> window,
                           const char* name);
  void prepareForBattle();
  void loadBattle();
  bool tutorialDone() const;
  int ownedShips() const;
  void showBonus(engine::GameObject* window, BonusKind kind);
  void closeBonusWindow(engine::GameObject* window);
  void setQuality(int level, const char* button);

  std::vector<std::pair<std::uint64_t, std::uint64_t>> hideGeneration_;  // panel id -> latest hide
  std::uint64_t nextGeneration_ = 1;
  std::uint64_t infoGeneration_ = 0;
  bool typing_ = false;  // a text field had the keyboard at the end of the last frame
};

}  // namespace game
