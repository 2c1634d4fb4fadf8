/*
 * Assembles the playable level scene in code and reports how the level stands. buildLevelsScene
 * starts from the shared battle skeleton, adds the controllers to its scripts object, loads the
 * level screen, completion panel and advert overlay from JSON, and builds the levels before it
 * shows the chosen one. The order matters: components must exist before a loader collects their
 * handlers, and the levels before ShowChosenLevel. Faults from the three loaders are gathered,
 * logged and returned rather than stopping the build. levelOutcome reads the result back from
 * Level_Manager and the failure panel.
 */
#include "game/levels/LevelsScene.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/Button.h"
#include "game/battle/ai/AiNames.h"
#include "game/battle/ship/Autopilot.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/levels/FollowPlayer.h"
#include "game/levels/LevelComplete.h"
#include "game/levels/LevelContent.h"
#include "game/levels/LevelEnemies.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelRanks.h"
#include "game/levels/Level_Manager.h"
#include "game/levels/NewBattleMap.h"
#include "game/levels/NewUi_Controller.h"
#include "game/levels/RouteFollower.h"
#include "game/match/BattleMap.h"
#include "game/match/PhotonController.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/scenes/GameContent.h"
#include "game/shared/App42Data.h"
#include "game/shared/Layers.h"
#include "game/shared/PhotonView.h"
#include "game/store/AdvertOverlay.h"
#include "platform/Paths.h"

namespace game {
namespace {

using engine::GameObject;

// Puts the scripted captain on the local ship once it exists. It keeps its distance: a
// creature or a stronger ship run into sinks the ship.
class LevelAutopilot final : public engine::Component {
 public:
  static constexpr float kStandOff = 80.0f;
  static constexpr float kDecisionSeconds = 1.2f;

  // The ship may appear some time after the scene, so this looks for it each frame. The test for
  // an existing Autopilot keeps it to one per ship, and a replacement ship gets its own.
  void Update() override {
    GameObject* my = App42Data::MY_SHIP().get();
    if (!my || my->GetComponent<Autopilot>()) return;
    auto& pilot = my->AddComponent<Autopilot>();
    pilot.standOff = kStandOff;
    pilot.decisionSeconds = kDecisionSeconds;
  }
};

// The waypoints of an enemy's patrol under the level's route object, and the follower that
// sails the enemy round them.
void addPatrol(GameObject& enemy, GameObject& route, const LevelEnemy& e) {
  GameObject& points = route.CreateChild(enemy.name());
  auto& follower = enemy.AddComponent<RouteFollower>();
  // The agent is the one buildEnemyShip added; creatures have none, and loadLevels accepts routes
  // for ships only.
  follower.agent = enemy.GetComponent<engine::NavMeshAgent>();
  int k = 0;
  for (const LevelWaypoint& w : e.route) {
    GameObject& point = points.CreateChild("Waypoint " + std::to_string(++k));
    point.transform().setPosition({w.x, 0.0f, w.z});
    follower.waypoints.emplace_back(point.transform());
  }
}

// Every level's holder, its goal, its player start, its enemies and their patrol routes;
// index = level number.
void buildLevels(engine::Scene& scene, Level_Manager& manager, PhotonController& controller) {
  const LevelLibrary& library = scene.device().local<LevelLibrary>();
  GameObject& all = scene.CreateGameObject("Levels");
  GameObject& routes = scene.CreateGameObject("Routes");
  // The empty first entries keep index and level number equal, so level 3 is found at levels[3].
  manager.levels.emplace_back();
  manager.routes.emplace_back();
  for (const LevelDefinition& level : library.levels) {
    GameObject& holder = all.CreateChild("Level " + std::to_string(level.number));
    // Switched off before anything is added, so that its components do not start while they are
    // being filled in; ShowChosenLevel later switches on the chosen one.
    holder.SetActive(false);
    auto& goals = holder.AddComponent<LevelGoals>();
    goals.levelbonus = level.levelbonus;
    GameObject& spawn = holder.CreateChild("PlayerSpawn");
    spawn.transform().setPosition({level.spawn.x, 0.0f, level.spawn.z});
    spawn.transform().setRotation(engine::Quaternion::Euler(0.0f, level.spawn.heading, 0.0f));
    GameObject& enemies = holder.CreateChild("Enemies");
    // Made even for a level without patrols, since skipping one would shift the later entries of
    // manager.routes.
    GameObject& route = routes.CreateChild("Route " + std::to_string(level.number));
    int i = 0;
    for (const LevelEnemy& e : level.enemies) {
      ++i;
      GameObject& enemy = e.kind == LevelEnemy::Kind::Ship ? buildEnemyShip(enemies, e, i) : buildSeaCreature(enemies, e, i);
      if (!e.route.empty()) addPatrol(enemy, route, e);
      goals.MonstersCount.emplace_back(enemy);
    }
    // No empty entry is put in front here, so level 1 is the first one added, unlike in
    // manager.levels.
    controller.AiShips.emplace_back(enemies.transform());
    // Only the chosen level's start is handed over; a choice outside the campaign leaves the spawn
    // point as it was.
    if (level.number == LevelPrefs::SelectedLevel()) controller.TutorialSpawnPoint = spawn.transform();
    manager.levels.emplace_back(holder);
    manager.routes.emplace_back(route);
  }
}

void logFaults(engine::Device& device, const std::vector<engine::UiFault>& faults) {
  for (const engine::UiFault& f : faults) device.log().error("level screen: {}", f.describe());
}

}  // namespace

std::vector<engine::UiFault> buildLevelsScene(engine::Scene& scene) {
  return buildLevelsScene(scene, platform::contentDirectory(platform::processEnvironment()) / "ui");
}

std::vector<engine::UiFault> buildLevelsScene(engine::Scene& scene, const std::filesystem::path& uiDirectory) {
  engine::Device& device = scene.device();
  BattleSkeleton skeleton = buildBattleSkeleton(scene);
  GameObject& scripts = *skeleton.scripts;
  GameObject& canvas = *skeleton.canvas;

  scripts.AddComponent<PhotonView>().setSceneView(kMatchControllerViewId);
  auto& map = scripts.AddComponent<BattleMap>();
  map.WaterGO = skeleton.water;
  scripts.AddComponent<NewBattleMap>();
  scripts.AddComponent<AiNames>();
  auto& controller = scripts.AddComponent<PhotonController>();
  controller.isLevelScene = true;
  auto& screen = scripts.AddComponent<NewUi_Controller>();
  if (auto* ui = scripts.GetComponent<UI_Battle>()) {
    // One leave dialog on the screen, the battle screen's; the level screen opens it, from
    // the leave button and the back key, with its advert.
    screen.LeaveTheGame = ui->LeaveTheGame;
    screen.BattleButtons = ui->BattleButtons;
    // NewUi_Controller takes over the back key, so the battle screen must stop reading it or one
    // press would be handled twice.
    ui->readsBackKey = false;
    if (engine::Transform* leave = canvas.transform().Find("LeaveButton"))
      if (auto* button = leave->gameObject().GetComponent<engine::Button>()) {
        // The listeners already on the button have to go first, or one click would run them as
        // well as the new one.
        button->onClick.RemoveAllListeners();
        // The lambda holds a Ref and tests it, so a click after the controller is gone does
        // nothing.
        button->onClick.AddListener([s = engine::Ref<NewUi_Controller>(&screen)] {
          if (s) s->ClickLeaveTheGame();
        });
      }
  }

  // The level screen: buttons, the rank flags and the failure panel.
  engine::UiLoader loader(uiDirectory);
  loader.layer = Layers::UI;
  loader.CollectHandlers(scripts);
  GameObject* levelScreen = loader.Load("levels/level_screen.json", canvas);
  if (levelScreen) {
    // The screen hangs on the canvas, not under the controller: its widgets are found there.
    engine::UiRefs refs = loader.Refs(*levelScreen);
    screen.BindUi(refs);
    controller.levelfail = refs.object("levelfail");
    auto& holder = levelScreen->AddComponent<FlagHolder>();
    for (int i = 0; i < kRankFlags; ++i) holder.flags[static_cast<std::size_t>(i)] = refs.object("FlagHolder/" + std::to_string(i));
  }
  std::vector<engine::UiFault> faults = loader.faults();

  // The completion panel, off until the level is won (showing it pays the prize).
  GameObject& complete = canvas.CreateChild("LevelComplete");
  complete.SetActive(false);
  auto& panel = complete.AddComponent<LevelComplete>();
  // A loader of its own, so that the panel's handlers are collected from LevelComplete and not
  // from the components on scripts.
  engine::UiLoader panelLoader(uiDirectory);
  panelLoader.layer = Layers::UI;
  panelLoader.CollectHandlers(complete);
  if (GameObject* content = panelLoader.Load("levels/level_complete.json", complete)) {
    engine::UiRefs refs = panelLoader.Refs(*content);
    auto& show = complete.AddComponent<ShowFlag>();
    for (int i = 0; i < kRankFlags; ++i) show.flags[static_cast<std::size_t>(i)] = refs.object("flags/" + std::to_string(i));
    show.Title = refs.get<engine::Text>("Title");
  }
  panelLoader.Bind(complete);
  if (auto* ui = scripts.GetComponent<UI_Battle>()) panel.ClickButtonSound = ui->ClickButtonSound;
  faults.insert(faults.end(), panelLoader.faults().begin(), panelLoader.faults().end());

  auto& manager = scripts.AddComponent<Level_Manager>();
  manager.levelComplete = complete;
  buildLevels(scene, manager, controller);
  manager.ShowChosenLevel();  // the levels exist only now

  // The desktop's adverts, over everything else on the screen.
  GameObject& adverts = scripts.CreateChild("Adverts");
  auto& overlay = adverts.AddComponent<AdvertOverlay>();
  engine::UiLoader advertLoader(uiDirectory);
  advertLoader.layer = Layers::UI;
  advertLoader.CollectHandlers(adverts);
  if (advertLoader.Load("shop/video_overlay.json", canvas)) {
    engine::UiRefs refs = advertLoader.Refs(canvas);
    overlay.BindUi(refs);
  }
  faults.insert(faults.end(), advertLoader.faults().begin(), advertLoader.faults().end());

  if (device.local<BattleSetup>().autopilot) scripts.AddComponent<LevelAutopilot>();
  logFaults(device, faults);
  return faults;
}

LevelOutcome levelOutcome(engine::Device& device) {
  // The lookups below take no device argument, so the given one is made current for the length of
  // the call.
  engine::Device::Scope scope(device);
  Level_Manager* manager = Level_Manager::instance();
  if (!manager) return LevelOutcome::Playing;
  // State 1 still counts as playing, so Complete is reported only once the panel is up, three
  // seconds after the win is noticed. It is tested before the failure panel, so a completed level
  // stays complete even if that panel is active.
  if (manager->endState() == 2) return LevelOutcome::Complete;
  PhotonController* controller = PhotonController::ins();
  if (controller && controller->levelfail && controller->levelfail->activeSelf()) return LevelOutcome::Failed;
  return LevelOutcome::Playing;
}

}  // namespace game
