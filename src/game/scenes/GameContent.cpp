/*
 * Registers the templates and scenes with a device, and assembles the free-for-all battle on top
 * of the shared skeleton. Scenes are loaded by name, so registration has to come before
 * startBattle. The setup travels through the device: startBattle stores it there, and
 * buildBattleMapScene reads it back when the scene manager runs the builder.
 */
#include "game/scenes/GameContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ambience/WeatherManagement.h"
#include "game/battle/ai/AiNames.h"
#include "game/battle/ship/Autopilot.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/levels/LevelContent.h"
#include "game/levels/LevelsScene.h"
#include "game/match/BattleMap.h"
#include "game/match/Chat.h"
#include "game/match/MatchController.h"
#include "game/match/PhotonController.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/scenes/BattleTemplates.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/TeamBattleScene.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonView.h"
#include "game/tutorial/Tips.h"
#include "game/tutorial/TutorialScene.h"

namespace game {
void buildBattleMapScene(engine::Scene& scene) {
  engine::Device& device = scene.device();
  BattleSkeleton skeleton = buildBattleSkeleton(scene);
  engine::GameObject& scripts = *skeleton.scripts;
  // The setup stays on the device between loads, so a load of "BattleMap" that does not go through
  // startBattle builds with whatever was stored last.
  const BattleSetup& setup = device.local<BattleSetup>();

  scripts.AddComponent<PhotonView>().setSceneView(kMatchControllerViewId);
  auto& map = scripts.AddComponent<BattleMap>();
  // An empty option leaves the component's own time in place, while a stored 0 counts as a value
  // and is passed on. With mapSeconds 90, both the map here and the controller's first map below
  // get 90.
  if (setup.mapSeconds) map.MapTimeInSeconds = *setup.mapSeconds;
  if (setup.pauseSeconds) map.RestartMapTimeInSeconds = *setup.pauseSeconds;
  scripts.AddComponent<AiNames>();
  auto& controller = scripts.AddComponent<PhotonController>();
  if (setup.mapSeconds) controller.FirstMapSeconds = *setup.mapSeconds;
  engine::GameObject& status = addScreenText(*skeleton.canvas, "PhotonMsgPanel", "PhotonMsg", {0, -200});
  controller.PhotonMsg = status.GetComponent<engine::Text>();
  addScreenText(*skeleton.canvas, "MyNamePanel", "MyName", {0, -40});
  // The tip line shown while the battle connects.
  engine::GameObject& tips = addScreenText(*skeleton.canvas, "TipsPanel", "TipsTxt", {0, -320});
  scripts.AddComponent<Tips>().TipsTxt = tips.GetComponent<engine::Text>();
  if (setup.autopilot) addAutopilotLauncher(scripts);

  buildChat(*skeleton.canvas, &scripts);
  buildWeather(scene, skeleton.canvas);
}

void registerGameContent(engine::Device& device, const std::filesystem::path&) {
  engine::Device::Scope scope(device);
  registerBattleTemplates(device);
  registerShipTemplates(device);
  // The lambda picks the one-argument builder out of two overloads and drops the fault list it
  // returns; the faults have been logged by then.
  device.scenes().Register("MainMenu", 0, [](engine::Scene& scene) { buildMainMenuScene(scene); });
  device.scenes().Register("BattleMap", 2, buildBattleMapScene);
  device.scenes().Register("TeamBattle", 1, buildTeamBattleScene);
  device.scenes().Register("Tutorial", 5, buildTutorialScene);
  registerLevels(device);
  device.scenes().Register(kLevelsScene, kLevelsSceneIndex, [](engine::Scene& scene) { buildLevelsScene(scene); });
}

void startBattle(engine::Device& device, const BattleSetup& setup) {
  // Stored before the load is asked for, because before the first frame the load builds the scene
  // at once.
  device.local<BattleSetup>() = setup;
  device.scenes().LoadScene("BattleMap");
}

}  // namespace game
