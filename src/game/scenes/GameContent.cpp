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
#include "game/shared/App42Data.h"
#include "game/shared/PhotonView.h"

namespace game {
namespace {

// Puts the autopilot on the local ship once the ship exists.
class AutopilotLauncher final : public engine::Component {
 public:
  void Update() override {
    engine::GameObject* my = App42Data::MY_SHIP().get();
    if (!my || my->GetComponent<Autopilot>()) return;
    my->AddComponent<Autopilot>();
  }
};

engine::GameObject& screenText(engine::GameObject& canvas, const char* holder, const char* name, engine::Vector2 at) {
  engine::GameObject& panel = canvas.CreateChild(holder);
  auto& rt = engine::RectTransform::Of(panel);
  rt.setAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  rt.setSizeDelta({900, 120});
  rt.setAnchoredPosition(at);
  engine::GameObject& label = panel.CreateChild(name);
  engine::RectTransform::Of(label).setSizeDelta({900, 120});
  auto& text = label.AddComponent<engine::Text>();
  text.fontSize = 26;
  text.alignment = engine::TextAnchor::MiddleCenter;
  return label;
}

}  // namespace

void buildBattleMapScene(engine::Scene& scene) {
  engine::Device& device = scene.device();
  BattleSkeleton skeleton = buildBattleSkeleton(scene);
  engine::GameObject& scripts = *skeleton.scripts;
  const BattleSetup& setup = device.local<BattleSetup>();

  scripts.AddComponent<PhotonView>().setSceneView(kMatchControllerViewId);
  auto& map = scripts.AddComponent<BattleMap>();
  if (setup.mapSeconds) map.MapTimeInSeconds = *setup.mapSeconds;
  if (setup.pauseSeconds) map.RestartMapTimeInSeconds = *setup.pauseSeconds;
  scripts.AddComponent<AiNames>();
  auto& controller = scripts.AddComponent<PhotonController>();
  if (setup.mapSeconds) controller.FirstMapSeconds = *setup.mapSeconds;
  engine::GameObject& status = screenText(*skeleton.canvas, "PhotonMsgPanel", "PhotonMsg", {0, -200});
  controller.PhotonMsg = status.GetComponent<engine::Text>();
  screenText(*skeleton.canvas, "MyNamePanel", "MyName", {0, -40});
  // The tip line shown while the battle connects (the tips themselves come with the tutorial).
  screenText(*skeleton.canvas, "TipsPanel", "TipsTxt", {0, -320});
  if (setup.autopilot) scripts.AddComponent<AutopilotLauncher>();

  buildChat(*skeleton.canvas, &scripts);
  buildWeather(scene, skeleton.canvas);
}

void registerGameContent(engine::Device& device, const std::filesystem::path&) {
  engine::Device::Scope scope(device);
  registerBattleTemplates(device);
  registerShipTemplates(device);
  device.scenes().Register("MainMenu", 0, [](engine::Scene& scene) { buildMainMenuScene(scene); });
  device.scenes().Register("BattleMap", 2, buildBattleMapScene);
  registerLevels(device);
  device.scenes().Register(kLevelsScene, kLevelsSceneIndex, [](engine::Scene& scene) { buildLevelsScene(scene); });
}

void startBattle(engine::Device& device, const BattleSetup& setup) {
  device.local<BattleSetup>() = setup;
  device.scenes().LoadScene("BattleMap");
}

}  // namespace game
