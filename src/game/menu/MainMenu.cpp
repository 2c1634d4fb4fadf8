/*
 * Runs the main menu as a set of panels that fade in and out, and leads from it to the shop, the
 * settings, the tutorial or a battle. Screen changes go through transition, whose coroutine hides
 * one group, waits, shows another and runs a follow-up; isInAnimation is set meanwhile, and
 * handlers that test it ignore clicks. Fade-outs are numbered, so an old one cannot switch off a
 * panel shown again since. The chosen mode and the bonuses won are kept in App42Data, and work
 * outside the menu is reached through the services callbacks.
 */
#include "game/menu/MainMenu.h"

#include <algorithm>
#include <array>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLoader.h"
#include "game/match/BattleMap.h"
#include "game/menu/PlayerStats.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Ref;

// The ships that count as "past the tutorial" when owned (the armyships do not).
constexpr std::array<std::string_view, 9> kTutorialShips = {"greek_scout", "dying_gull",   "chinese_junk",
                                                            "nina",        "empress",      "hms_surprise",
                                                            "black_pearl", "flying_dutchman", "rotterdam"};

// A ship is owned when its preference equals OTKLJUCAN exactly; a different value counts as not
// owned.
bool owns(std::string_view ship) {
  return SecurePlayerPrefs::Get(keys::shipOwnership(ship)) == keys::OTKLJUCAN;
}

GameObject* get(const Ref<GameObject>& r) { return r.get(); }

}  // namespace

// None gives an empty text. The switch has no default label, so a compiler can warn when a new
// kind is added without a name here.
const char* bonusName(BonusKind kind) {
  switch (kind) {
    case BonusKind::ShipSpeed: return "SHIPS SPEED";
    case BonusKind::TurningRate: return "SHIPS ROTATION SPEED";
    case BonusKind::Health: return "SHIPS ARMOR";
    case BonusKind::DeckDamage: return "LONG RANGE GUNS DAMAGE";
    case BonusKind::DeckRange: return "LONG RANGE GUNS RANGE";
    case BonusKind::DeckReload: return "LONG RANGE GUNS RATE OF FIRE";
    case BonusKind::BroadsideDamage: return "SHORT RANGE GUNS DAMAGE";
    case BonusKind::BroadsideRange: return "SHORT RANGE GUNS RANGE";
    case BonusKind::BroadsideReload: return "SHORT RANGE GUNS RATE OF FIRE";
    case BonusKind::None: break;
  }
  return "";
}

// ---- Binding -----------------------------------------------------------------------------

void MainMenu::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickBattle", *this, &MainMenu::ClickBattle);
  h.Add("ClickDeathMatch", *this, &MainMenu::ClickDeathMatch);
  h.Add("ClickTeamBattle", *this, &MainMenu::ClickTeamBattle);
  h.Add("ClickStartBattle", *this, &MainMenu::ClickStartBattle);
  h.Add("ChooseMode", *this, &MainMenu::ChooseMode);
  h.Add("ClickCloseLevelFail", *this, &MainMenu::ClickCloseLevelFail);
  h.Add("ClickShop", *this, &MainMenu::ClickShop);
  h.Add("ClickShopShips", *this, &MainMenu::ClickShopShips);
  h.Add("ClickShopGuns", *this, &MainMenu::ClickShopGuns);
  h.Add("ClickShipStats", *this, &MainMenu::ClickShipStats);
  h.Add("ClickLongRangeGuns", *this, &MainMenu::ClickLongRangeGuns);
  h.Add("ClickShortRangeGuns", *this, &MainMenu::ClickShortRangeGuns);
  h.Add("ClickSettings", *this, &MainMenu::ClickSettings);
  h.Add("ClickSettingsGraphics", *this, &MainMenu::ClickSettingsGraphics);
  h.Add("ClickSettingsCredits", *this, &MainMenu::ClickSettingsCredits);
  h.Add("ClickGameButtons", *this, &MainMenu::ClickGameButtons);
  h.Add("ClickBackButton", *this, &MainMenu::ClickBackButton);
  h.Add("CallBuyGold", *this, &MainMenu::CallBuyGold);
  h.Add("ClickBonusVideo", *this, &MainMenu::ClickBonusVideo);
  h.Add("ClickCloseSmallBonusWindow", *this, &MainMenu::ClickCloseSmallBonusWindow);
  h.Add("ClickCloseYearlyBonus", *this, &MainMenu::ClickCloseYearlyBonus);
  h.Add("ClickCloseMonthlyBonus", *this, &MainMenu::ClickCloseMonthlyBonus);
  h.Add("ClickGraphicsFast", *this, &MainMenu::ClickGraphicsFast);
  h.Add("ClickGraphicsMedium", *this, &MainMenu::ClickGraphicsMedium);
  h.Add("ClickGraphicsGood", *this, &MainMenu::ClickGraphicsGood);
  h.Add("ClickUpdate", *this, &MainMenu::ClickUpdate);
  h.Add("ClickQuit", *this, &MainMenu::ClickQuit);
}

void MainMenu::BindUi(engine::UiRefs& refs) {
  // The menu's own panels must be there; the shop's come with the shop.
  auto need = [&](Ref<GameObject>& field, const char* name) { field = refs.object(name); };
  // A field bound this way may stay null. animInOut ignores a null panel, so the transitions can
  // list these panels without testing them.
  auto may = [&](Ref<GameObject>& field, const char* name) { field = refs.optional(name); };
  need(MenuAnimator, "MenuAnimator");
  need(ShipStatsAnimator, "ShipStatsAnimator");
  need(GunsStatsAnimator, "GunsStatsAnimator");
  need(NavigationUnlockedShipsAnimator, "NavigationUnlockedShipsAnimator");
  need(BackButtonAnimator, "BackButtonAnimator");
  need(ChoseBattleAnimator, "ChoseBattleAnimator");
  need(ShopAnimator, "ShopAnimator");
  need(SettingsAnimator, "SettingsAnimator");
  need(SettingsGraphicsAnimator, "SettingsGraphicsAnimator");
  need(SettingsCreditsAnimator, "SettingsCreditsAnimator");
  need(GameButtonsAnimator, "GameButtonsAnimator");
  need(YearlyTop10, "YearlyTop10");
  need(MonthlyTop10, "MonthlyTop10");
  need(YearlyBonus, "YearlyBonus");
  need(MonthlyBonus, "MonthlyBonus");
  need(BonusVideoAnimator, "BonusVideoAnimator");
  need(BonusVideoSmallAnimator, "BonusVideoSmallAnimator");
  need(UpdateAnimator, "UpdateAnimator");
  need(levelfail, "levelfail");
  may(ShipUpgradesAnimator, "ShipUpgradesAnimator");
  may(LongRangeUpgradesAnimator, "LongRangeUpgradesAnimator");
  may(ShortRangeUpgradesAnimator, "ShortRangeUpgradesAnimator");
  may(ShopShipAnimator, "ShopShipAnimator");
  may(LockedShipStatsAnimator, "LockedShipStatsAnimator");
  may(LockedGunsStatsAnimator, "LockedGunsStatsAnimator");
  may(NavigationLockedShipsAnimator, "NavigationLockedShipsAnimator");
  may(ShopGunsAnimator, "ShopGunsAnimator");
  may(BuyGoldAnimator, "BuyGoldAnimator");
  may(Spiner, "Spiner");
  BonusText = refs.get<engine::Text>("BonusText");
  InfoTxt = refs.get<engine::Text>("InfoTxt");
}

// ---- Panels and transitions --------------------------------------------------------------

MainMenu::Panels MainMenu::main() const {
  // The panels of the main screen. Some may be off already, such as the navigation of a player
  // with one ship, and animInOut passes over those.
  return {MenuAnimator, ShipStatsAnimator, GunsStatsAnimator, NavigationUnlockedShipsAnimator};
}

void MainMenu::click() {
  if (auto* s = clickMenuSound.get()) s->Play();
}

// Shows or hides one panel, and does nothing when it is already in the state asked for. Each panel
// has an entry in hideGeneration_ under its instance id, holding the number of its latest
// fade-out, or 0 once it has been shown again.
void MainMenu::animInOut(GameObject* panel, bool in) {
  if (!panel) return;
  auto generation = std::find_if(hideGeneration_.begin(), hideGeneration_.end(),
                                 [&](const auto& p) { return p.first == panel->instanceId(); });
  if (generation == hideGeneration_.end()) {
    hideGeneration_.emplace_back(panel->instanceId(), 0);
    // Adding an entry can invalidate the iterator found above, so it is taken again.
    generation = hideGeneration_.end() - 1;
  }
  auto* animator = panel->GetComponent<engine::Animator>();
  if (in) {
    if (panel->activeSelf()) return;
    generation->second = 0;  // a pending switch-off no longer applies
    panel->SetActive(true);
    if (animator) animator->SetTrigger("In");
  } else {
    if (!panel->activeSelf()) return;
    if (animator) animator->SetTrigger("Out");
    // Say a panel is hidden as number 7, shown, and hidden again as 8. The coroutine waiting with
    // 7 finds 8 and leaves the panel alone; the one with 8 switches it off a full second after the
    // second fade began.
    generation->second = nextGeneration_++;
    StartCoroutine(hideLater(Ref<GameObject>(panel), generation->second));
  }
}

engine::Co MainMenu::hideLater(Ref<GameObject> panel, std::uint64_t generation) {
  // The panel stays active for this second so that its "Out" animation can play. It may be
  // destroyed meanwhile, hence the Ref and the test after the wait.
  co_await engine::waitSeconds(1.0f);
  GameObject* p = panel.get();
  if (!p) co_return;
  for (const auto& [id, latest] : hideGeneration_)
    if (id == p->instanceId() && latest == generation) p->SetActive(false);
}

void MainMenu::transition(Panels hide, float firstWait, Panels show, float secondWait, std::function<void()> after) {
  StartCoroutine(runTransition(std::move(hide), firstWait, std::move(show), secondWait, std::move(after)));
}

// The parameters are taken by value because the coroutine runs on after its caller has returned,
// when references to the caller's lists would dangle.
engine::Co MainMenu::runTransition(Panels hide, float firstWait, Panels show, float secondWait,
                                   std::function<void()> after) {
  // The flag covers both waits, so a guarded click is refused until the new panels have had their
  // time to come in.
  isInAnimation = true;
  for (const auto& p : hide) animInOut(p.get(), false);
  co_await engine::waitSeconds(firstWait);
  for (const auto& p : show) animInOut(p.get(), true);
  co_await engine::waitSeconds(secondWait);
  // Cleared before the follow-up runs, so that the follow-up can call handlers that test the flag.
  isInAnimation = false;
  if (after) after();
}

void MainMenu::ClickShop() {
  if (isInAnimation) return;
  click();
  // The first wait is as long as the one in hideLater, so the old panels are about gone when the
  // new ones appear. With both waits at 1 second, guarded clicks are refused for 2 seconds.
  transition(main(), 1.0f, {BackButtonAnimator, ShopAnimator}, 1.0f);
}

void MainMenu::ClickShopShips() {
  if (isInAnimation) return;
  click();
  // From the shop screen the shop goes too (from the main screen it is not open).
  Panels hide = main();
  hide.push_back(ShopAnimator);
  transition(std::move(hide), 1.0f,
             {ShopShipAnimator, LockedShipStatsAnimator, LockedGunsStatsAnimator, NavigationLockedShipsAnimator,
              BackButtonAnimator},
             1.0f, [this] {
               // This runs after both waits, when the shop's panels are already up.
               if (services.ShowLockedShips) services.ShowLockedShips();
             });
}

void MainMenu::ClickShopGuns() {
  if (isInAnimation) return;
  click();
  transition({ShopAnimator}, 1.0f, {ShopGunsAnimator}, 1.0f);
}

void MainMenu::ClickShipStats() {
  if (isInAnimation) return;
  click();
  transition(main(), 1.0f, {BackButtonAnimator, ShipUpgradesAnimator}, 1.0f);
}

void MainMenu::ClickLongRangeGuns() {
  if (isInAnimation) return;
  click();
  transition(main(), 1.0f, {BackButtonAnimator, LongRangeUpgradesAnimator}, 1.0f);
}

void MainMenu::ClickShortRangeGuns() {
  if (isInAnimation) return;
  click();
  transition(main(), 1.0f, {BackButtonAnimator, ShortRangeUpgradesAnimator}, 1.0f);
}

void MainMenu::ClickSettings() {
  if (isInAnimation) return;
  click();
  transition(main(), 1.0f, {BackButtonAnimator, SettingsAnimator}, 0.5f);
}

void MainMenu::ClickSettingsGraphics() {
  if (isInAnimation) return;
  click();
  // The back button is still up from the settings screen, so it is not listed here.
  transition({SettingsAnimator}, 1.0f, {SettingsGraphicsAnimator}, 1.0f);
}

void MainMenu::ClickSettingsCredits() {
  if (isInAnimation) return;
  click();
  transition({SettingsAnimator}, 1.0f, {SettingsCreditsAnimator}, 1.0f);
}

void MainMenu::ClickGameButtons() {
  if (isInAnimation) return;
  click();
  transition({SettingsAnimator}, 1.0f, {GameButtonsAnimator}, 0.5f);
}

// Opens the gold shop over the current screen and hides nothing. It does nothing while the store
// is not ready or no store callback is set.
void MainMenu::CallBuyGold() {
  if (isInAnimation) return;
  if (!services.storeReady || !services.storeReady()) return;
  isInAnimation = true;
  // Tells the next ClickBackButton to close the gold shop alone and not to return to the main
  // screen.
  isBuyGunActive = true;
  animInOut(get(BuyGoldAnimator), true);
  // The lambda captures nothing and gets the menu as an argument. Parameters are kept in the
  // coroutine's frame, while captures would be lost with the temporary lambda at the first wait.
  StartCoroutine([](MainMenu* self) -> engine::Co {
    co_await engine::waitSeconds(1.0f);
    self->isInAnimation = false;
  }(this));
}

void MainMenu::ClickBackButton() {
  if (isInAnimation) return;
  click();
  if (isBuyGunActive) {
    // The gold shop lies over another screen, which stays.
    isBuyGunActive = false;
    transition({BuyGoldAnimator}, 1.0f, {}, 0.0f);
    return;
  }
  if (services.ShowMyShip) services.ShowMyShip();
  // Back does not track which screen is open. It lists the screens it may have to leave, and
  // animInOut skips those that are off. It leads straight to the main screen, so back from the
  // graphics settings does not stop at the settings.
  Panels hide = {BackButtonAnimator,      ShipUpgradesAnimator,     LongRangeUpgradesAnimator, ShortRangeUpgradesAnimator,
                 ShopAnimator,            ShopShipAnimator,         LockedShipStatsAnimator,   LockedGunsStatsAnimator,
                 SettingsAnimator,        SettingsGraphicsAnimator, SettingsCreditsAnimator,   GameButtonsAnimator,
                 NavigationLockedShipsAnimator, ShopGunsAnimator,   BonusVideoAnimator,        YearlyTop10,
                 MonthlyTop10,            ChoseBattleAnimator};
  Panels show = {MenuAnimator, ShipStatsAnimator, GunsStatsAnimator};
  // With a single ship there is nothing to step through, so the navigation stays hidden.
  if (ownedShips() > 1) show.push_back(NavigationUnlockedShipsAnimator);
  transition(std::move(hide), 1.0f, std::move(show), 1.0f);
}

void MainMenu::BackKey() {
  // The callback comes before the animation test, so it can claim the key even while screens are
  // changing.
  if (services.takeBackKey && services.takeBackKey()) return;
  if (isInAnimation) return;
  // On the main screen the back key quits; on other screens it acts as the back button.
  if (GameObject* m = get(MenuAnimator); m && m->activeInHierarchy()) {
    ClickQuit();
    return;
  }
  ClickBackButton();
}

void MainMenu::Update() {
  // Escape in a text field that had the keyboard only ends the edit.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !typing_) BackKey();
}

// Noted at the end of the frame for the next Update. When Escape takes the focus from a field,
// Update still sees that the field had it a frame earlier and does not treat the key as back.
void MainMenu::LateUpdate() { typing_ = engine::EventSystem::of(device()).focused() != nullptr; }

// ---- Battle ------------------------------------------------------------------------------

int MainMenu::ownedShips() const {
  // A count from the services takes precedence; the stored ownership is counted when that callback
  // is not set.
  if (services.ownedShipCount) return services.ownedShipCount();
  int owned = 1;  // the starter ship
  for (std::string_view ship : keys::kOwnableShips) owned += owns(ship) ? 1 : 0;
  return owned;
}

// The stored flag or one listed ship is enough, so a player who owns such a ship without the flag
// is not sent to the tutorial.
bool MainMenu::tutorialDone() const {
  if (SecurePlayerPrefs::Get(keys::Tutorial) != 0) return true;
  return std::any_of(kTutorialShips.begin(), kTutorialShips.end(), owns);
}

void MainMenu::ClickBattle() {
  if (isInAnimation) return;
  click();
  // A new player goes to the tutorial at once; everyone else picks a mode first, and the
  // rest of the way into battle follows that choice.
  transition(main(), 1.0f, {BackButtonAnimator, ChoseBattleAnimator}, 0.5f, [this] {
    // When the tutorial scene cannot be loaded, the mode choice just shown stays up and the player
    // goes on from there.
    if (!tutorialDone() && device().scenes().LoadScene("Tutorial")) click();
  });
}

void MainMenu::ClickDeathMatch() {
  // The mode is stored before going on, since loadBattle later picks the scene by it.
  App42Data::GAME_TYPE() = GameType::FreeForAll;
  prepareForBattle();
}

void MainMenu::ClickTeamBattle() {
  App42Data::GAME_TYPE() = GameType::TeamBattle;
  prepareForBattle();
}

// Chooses the step between the mode choice and the battle. A new player gets the tutorial, a
// player with a stored name id the top-ten panels, and others the bonus video screen when a video
// is ready. If none of these applies, the battle loads at once.
void MainMenu::prepareForBattle() {
  if (isInAnimation) return;
  click();
  if (!tutorialDone()) {
    if (device().scenes().LoadScene("Tutorial")) return;
    // No tutorial in this build: a new player goes on as if it were done.
    engine::Debug::Log("no \"Tutorial\" scene: going on as if the tutorial were done");
  }
  if (!PlayerStats::MY_NAME_ID().empty()) {
    transition({MenuAnimator, ShipStatsAnimator, GunsStatsAnimator, NavigationUnlockedShipsAnimator, ChoseBattleAnimator},
               1.0f, {BackButtonAnimator, YearlyTop10, MonthlyTop10}, 1.0f);
    // Asked for as soon as the transition has started, so the request does not wait for the fades.
    if (services.GetTop10) services.GetTop10();
    return;
  }
  if (services.videoReady && services.videoReady()) {
    transition({MenuAnimator, ShipStatsAnimator, GunsStatsAnimator, NavigationUnlockedShipsAnimator, ChoseBattleAnimator},
               1.0f, {BackButtonAnimator, BonusVideoAnimator}, 1.0f);
    return;
  }
  loadBattle();
}

// Loads the scene for the stored mode. If that fails, the menu stays and tells the player so.
void MainMenu::loadBattle() {
  const bool team = App42Data::GAME_TYPE() == GameType::TeamBattle;
  const char* scene = team ? "TeamBattle" : "BattleMap";
  if (!device().scenes().LoadScene(scene)) {
    engine::Debug::LogWarning("no \"{}\" scene in this build", scene);
    ShowInfo(team ? "Team battle is not available yet." : "This battle is not available.");
  }
}

void MainMenu::ClickStartBattle() {
  if (isInAnimation) return;
  click();
  loadBattle();
}

void MainMenu::ChooseMode() {
  if (tutorialDone()) {
    // The panel comes up over the current screen without a transition, so isInAnimation is not
    // set.
    animInOut(get(levelfail), true);
    return;
  }
  if (!device().scenes().LoadScene("Tutorial")) ShowInfo("The tutorial is not available yet.");
}

void MainMenu::ClickCloseLevelFail() {
  if (isInAnimation) return;
  click();
  animInOut(get(levelfail), false);
}

// ---- Bonuses -----------------------------------------------------------------------------

BonusKind MainMenu::getBonusNumber() const {
  // Listing the missing kinds first means one draw is enough. With 0 and 3 held the list is 1, 2,
  // 4, 5, 6, 7, 8, and a drawn index of 2 gives kind 4.
  std::vector<int> candidates;
  for (int kind = 0; kind <= 8; ++kind)
    if (!App42Data::get().hasBonus(static_cast<BonusKind>(kind))) candidates.push_back(kind);
  // With every kind held there is nothing left to draw.
  if (candidates.empty()) return BonusKind::None;
  // The draw relies on an exclusive upper bound, because the list's size is not a valid index.
  return static_cast<BonusKind>(candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))]);
}

void MainMenu::showBonus(GameObject* window, BonusKind kind) {
  if (!window) return;
  animInOut(window, true);
  StartCoroutine(lockButton(Ref<GameObject>(window)));
  const std::string shown = std::to_string(static_cast<int>(kind));
  // The window's pictures are children named by the number of their kind. For kind 3 the child "3"
  // is switched on and the other children that are not buttons are switched off.
  for (engine::Transform* child : window->transform().children()) {
    GameObject& c = child->gameObject();
    if (c.GetComponent<engine::Button>() && c.name() != shown) continue;  // the window's own close button stays
    c.SetActive(c.name() == shown);
  }
}

// Disables the first button found in the window, even an inactive one, for the second that a fade
// takes, so it cannot be clicked during that time.
engine::Co MainMenu::lockButton(Ref<GameObject> window) {
  engine::Button* button = nullptr;
  if (GameObject* w = window.get()) button = w->GetComponentInChildren<engine::Button>(true);
  // The window may be destroyed during the wait, so the button is held by a Ref and tested again
  // afterwards.
  Ref<engine::Button> held(button);
  if (button) button->setInteractable(false);
  co_await engine::waitSeconds(1.0f);
  if (auto* b = held.get()) b->setInteractable(true);
}

void MainMenu::ClickBonusVideo(bool isSmall) {
  if (isInAnimation) return;
  // Kept in a member because the callback needs it when the video ends, after this call has
  // returned.
  isSmallWindow = isSmall;
  if (!services.showRewardedVideo) return;
  services.showRewardedVideo([self = Ref<MainMenu>(this)](bool completed, std::string network) {
    // The menu may be gone by the time the video closes; the result is then dropped.
    MainMenu* menu = self.get();
    if (!menu) return;
    engine::Debug::Log("Closed rewarded from: {} -> Completed {}", network, completed);
    // A video that was not completed earns no bonus.
    if (!completed) return;
    App42Data::BONUS() = menu->getBonusNumber();
    const BonusKind kind = App42Data::BONUS();
    if (menu->isSmallWindow) {
      menu->showBonus(get(menu->BonusVideoSmallAnimator), kind);
      return;
    }
    if (GameObject* screen = get(menu->BonusVideoAnimator)) {
      // Here the children "0" to "8" are looked up by name, so other children of the screen stay
      // as they are, unlike in showBonus.
      const std::string shown = std::to_string(static_cast<int>(kind));
      for (int k = 0; k <= 8; ++k)
        if (engine::Transform* child = screen->transform().Find(std::to_string(k)))
          child->gameObject().SetActive(child->gameObject().name() == shown);
    }
    if (auto* text = menu->BonusText.get()) text->setText(bonusName(kind));
  });
}

// Checks once a frame until the top-ten panel is visible, then draws the bonus and opens its
// window. The slot is written after that wait, so it must point to something that outlives the
// caller, as the values in App42Data do.
engine::Co MainMenu::waitForTopTen(Ref<GameObject> panel, BonusKind* slot, Ref<GameObject> window, const char* name) {
  while (!(panel.get() && panel->activeInHierarchy())) co_await engine::nextFrame();
  engine::Debug::Log("{}", name);
  if (*slot == BonusKind::None) *slot = getBonusNumber();  // a bonus won in this visit is shown again
  showBonus(window.get(), *slot);
}

void MainMenu::GetYearlyBonus() {
  StartCoroutine(waitForTopTen(YearlyTop10, &App42Data::BONUS_YEARLY(), YearlyBonus, "GetYearlyBonus"));
}

void MainMenu::GetMonthlyBonus() {
  StartCoroutine(waitForTopTen(MonthlyTop10, &App42Data::BONUS_MONTHLY(), MonthlyBonus, "GetMonthlyBonus"));
}

void MainMenu::closeBonusWindow(GameObject* window) {
  if (isInAnimation || !window) return;
  animInOut(window, false);
  // animInOut does not set isInAnimation, so the window's button is locked separately while the
  // window fades out.
  StartCoroutine(lockButton(Ref<GameObject>(window)));
}

void MainMenu::ClickCloseSmallBonusWindow() { closeBonusWindow(get(BonusVideoSmallAnimator)); }
void MainMenu::ClickCloseYearlyBonus() { closeBonusWindow(get(YearlyBonus)); }
void MainMenu::ClickCloseMonthlyBonus() { closeBonusWindow(get(MonthlyBonus)); }

// ---- Graphics, update, quit --------------------------------------------------------------

void MainMenu::setQuality(int level, const char* button) {
  // The call from the menu's start is silent.
  if (engine::Time::time() > 3.0f) click();
  auto& quality = engine::QualitySettings::of(device());
  // Level 1 is the exception in both settings: it passes false and gets the simple water. Levels 2
  // and 3 pass true and get the reflective water.
  quality.SetQualityLevel(level, level != 1);
  quality.setWater(level == 1 ? engine::WaterLook::Simple : engine::WaterLook::Reflective);
  SecurePlayerPrefs::Set(keys::Quality, level);
  // The chosen button is found by comparing its path with these three, so the callers must pass
  // the same spelling; with another text all three would turn white.
  if (GameObject* panel = get(SettingsGraphicsAnimator))
    for (const char* name : {"Low/Button", "Medium/Button", "High/Button"})
      if (engine::Transform* b = panel->transform().Find(name))
        if (auto* image = b->gameObject().GetComponent<engine::Image>())
          image->setColor(std::string_view(name) == button ? GraphicsSellectedColor : engine::Color::white());
}

void MainMenu::ClickGraphicsFast() { setQuality(1, "Low/Button"); }
void MainMenu::ClickGraphicsMedium() { setQuality(2, "Medium/Button"); }
void MainMenu::ClickGraphicsGood() { setQuality(3, "High/Button"); }

void MainMenu::CallUpdateYourGame() {
  // Final: nothing clears the flag again, so every other button stays dead.
  isInAnimation = true;
  // Called directly because a transition would clear isInAnimation when it ends.
  animInOut(get(UpdateAnimator), true);
}

// Does not test isInAnimation, which CallUpdateYourGame leaves set; with that test the update
// button could not work.
void MainMenu::ClickUpdate() { engine::Application::OpenURL(storePage); }

void MainMenu::ClickQuit() { engine::Application::Quit(); }

void MainMenu::SetActiveUnlockedShipsNavigation() {
  if (ownedShips() > 1) animInOut(get(NavigationUnlockedShipsAnimator), true);
}

// Shows a message and empties the line after the given seconds. Without an InfoTxt the message is
// dropped.
void MainMenu::ShowInfo(std::string text, float seconds) {
  engine::Text* line = InfoTxt.get();
  if (!line) return;
  line->setText(std::move(text));
  line->gameObject().SetActive(true);
  StartCoroutine([](MainMenu* self, std::uint64_t generation, float wait) -> engine::Co {
    co_await engine::waitSeconds(wait);
    // A newer message has raised the number, so the older timer leaves it alone. If one message
    // comes 2 seconds after another, the first timer does nothing and the second text keeps its
    // full time.
    if (self->infoGeneration_ == generation)
      if (auto* l = self->InfoTxt.get()) l->setText("");
  }(this, ++infoGeneration_, seconds));
}

void MainMenu::Start() {
  App42Data::IS_CREATE_ROOM() = false;
  // Cleared at each start of the menu, so the yearly and monthly bonuses are drawn anew on the
  // next visit.
  App42Data::BONUS() = App42Data::BONUS_YEARLY() = App42Data::BONUS_MONTHLY() = BonusKind::None;
  // The sea scene behind the menu (its start has applied the stored quality already).
  if (auto* map = GetComponent<BattleMap>()) map->CreateRandomMap();
  SetActiveUnlockedShipsNavigation();
  // Runs the same handlers as the buttons, so the water, the stored level and the highlighted
  // button match the level in force. A level outside 1 to 3 changes nothing.
  switch (engine::QualitySettings::of(device()).GetQualityLevel()) {
    case 1: ClickGraphicsFast(); break;
    case 2: ClickGraphicsMedium(); break;
    case 3: ClickGraphicsGood(); break;
    default: break;
  }
}

}  // namespace game
