/*
 * Assembles the team battle on the shared skeleton and starts it. Two setups travel through the
 * device: startTeamBattle stores both, and the builder reads them back when "TeamBattle" loads.
 * From the general setup only the autopilot flag is used here, so its map and pause times have no
 * effect on this scene; player count and fill step come from the team setup.
 */
#include "game/scenes/TeamBattleScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ambience/WeatherManagement.h"
#include "game/battle/ai/AiNames.h"
#include "game/battle/ship/Autopilot.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/match/BattleMap.h"
#include "game/match/Chat.h"
#include "game/match/MatchController.h"
#include "game/match/PhotonTeam.h"
#include "game/match/TeamSpectator.h"
#include "game/match/TeamUiBattle.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonView.h"
#include "game/tutorial/Tips.h"

namespace game {
namespace {

// The list screen lives on the info panel's rows: each row gets a background.
void buildTeamList(engine::GameObject& scripts, UI_Battle& ui) {
  auto& list = scripts.AddComponent<TeamUiBattle>();
  // Without an info panel the component stays, with an empty list.
  if (!ui.GameInfo) return;
  engine::Transform& panel = ui.GameInfo->transform();
  for (int i = 0;; ++i) {
    // Rows are found by the names "0", "1", "2" and so on, and the search ends at the first gap:
    // with rows 0, 1 and 3 only two are listed. The index in PlayersUI is therefore the row's
    // number.
    engine::Transform* row = panel.Find(std::to_string(i));
    if (!row) break;
    auto& back = row->gameObject().AddComponent<engine::Image>();
    // Zero alpha keeps the background invisible until something colours it, and with the raycast
    // target off it does not catch clicks meant for what lies behind.
    back.setColor({0, 0, 0, 0});
    back.setRaycastTarget(false);
    list.PlayersUI.emplace_back(row->gameObject());
  }
  if (engine::Transform* title = panel.Find("Title"))
    if (auto* text = title->gameObject().GetComponent<engine::Text>()) text->setText("RED AGAINST BLUE");
  // One game per room, no map clock.
  if (ui.GameInfoTime) ui.GameInfoTime->SetActive(false);
}

}  // namespace

void buildTeamBattleScene(engine::Scene& scene) {
  engine::Device& device = scene.device();
  BattleSkeleton skeleton = buildBattleSkeleton(scene);
  engine::GameObject& scripts = *skeleton.scripts;
  const BattleSetup& setup = device.local<BattleSetup>();
  const TeamBattleSetup& team = device.local<TeamBattleSetup>();
  // The skeleton must already have put a UI_Battle on the scripts object, because the team list is
  // built on its info panel.
  auto& ui = *scripts.GetComponent<UI_Battle>();

  scripts.AddComponent<PhotonView>().setSceneView(kMatchControllerViewId);
  scripts.AddComponent<BattleMap>();
  scripts.AddComponent<AiNames>();
  buildTeamList(scripts, ui);
  engine::GameObject& status = addScreenText(*skeleton.canvas, "PhotonMsgPanel", "PhotonMsg", {0, -200});
  addScreenText(*skeleton.canvas, "MyNamePanel", "MyName", {0, -40});
  engine::GameObject& tips = addScreenText(*skeleton.canvas, "TipsPanel", "TipsTxt", {0, -320});
  scripts.AddComponent<Tips>().TipsTxt = tips.GetComponent<engine::Text>();
  auto& controller = scripts.AddComponent<PhotonTeam>();
  controller.NumberOfPlayers = team.players;
  controller.FillStepSeconds = team.fillStepSeconds;
  controller.PhotonMsg = status.GetComponent<engine::Text>();
  scripts.AddComponent<TeamSpectator>();
  if (setup.autopilot) addAutopilotLauncher(scripts);

  buildChat(*skeleton.canvas, &scripts);
  buildWeather(scene, skeleton.canvas);
}

void startTeamBattle(engine::Device& device, const BattleSetup& setup, const TeamBattleSetup& team) {
  // Both setups are copied in before the load, which may build the scene at once. They stay on the
  // device, so a later load by name alone uses them again.
  device.local<BattleSetup>() = setup;
  device.local<TeamBattleSetup>() = team;
  device.scenes().LoadScene("TeamBattle");
}

}  // namespace game
