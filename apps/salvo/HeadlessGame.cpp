#include "HeadlessGame.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "game/battle/ship/ShipController.h"
#include "game/match/BattleReport.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelsScene.h"
#include "game/menu/PlayerStats.h"
#include "game/scenes/GameContent.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialPlayer.h"

namespace salvo {
namespace {

// How a levels run ended: won, lost, or still going when its time was up.
int levelResult(engine::Device& device, const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  const game::LevelOutcome outcome = game::levelOutcome(device);
  const int number = game::LevelPrefs::SelectedLevel();
  device.local<game::PhotonNetwork>().Disconnect();
  if (outcome == game::LevelOutcome::Complete) {
    out << "Level " << number << " complete: gold " << game::PlayerStats::ZLATO() << ", levels open "
        << game::LevelPrefs::UnlockedLevels() << '\n';
    return 0;
  }
  if (outcome == game::LevelOutcome::Failed)
    err << "salvo: level " << number << " failed: the ship was sunk\n";
  else
    err << "salvo: level " << number << " was not finished after " << static_cast<int>(options.seconds)
        << " seconds (--seconds)\n";
  return 4;
}

}  // namespace

namespace {

// The local ship runs aground: its owner tells every device it is destroyed. False while
// there is no ship afloat to scuttle.
bool scuttle(engine::Device& device) {
  engine::GameObject* my = game::App42Data::of(device).MY_SHIP.get();
  auto* ship = my && my->activeInHierarchy() ? my->GetComponent<game::ShipController>() : nullptr;
  if (!ship || !ship->view() || ship->isDestroy) return false;
  ship->view()->RPC("DestroyShip", net::Target::all(), true);
  return true;
}

// Why the run could not play, or empty when it did.
std::string whyNotPlaying(game::PhotonNetwork& net, double seconds) {
  if (!net.failure().empty()) return net.failure();
  if (net.inRoom()) return {};
  std::string where = net.settings().transport ? "the relay" : "the relay at " + net.settings().relayAddress;
  return fmt::format("not in a battle when the {:g} seconds were over (still trying to reach {})", seconds, where);
}

}  // namespace

int runHeadless(engine::Device& device, const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  engine::Device::Scope scope(device);
  const bool battle = options.scene == "BattleMap" || options.scene == "TeamBattle";
  // The scripted player plays the tutorial through and the run ends when it is over.
  const bool tutorialRun = options.scene == "Tutorial" && options.autopilot;
  if (tutorialRun) device.local<game::BattleSetup>().autopilot = true;
  auto tutorialOver = [&device] {
    return device.local<game::TutorialPlayer::Outcome>().finished && device.scenes().activeSceneName() != "Tutorial";
  };
  const bool level = options.scene == game::kLevelsScene;
  if (level) {
    if (options.level) game::LevelPrefs::setSelectedLevel(*options.level);
    device.local<game::BattleSetup>().autopilot = device.local<game::BattleSetup>().autopilot || options.autopilot;
  }
  if (battle) {
    game::BattleSetup setup = device.local<game::BattleSetup>();
    setup.autopilot = setup.autopilot || options.autopilot;
    if (options.scene == "TeamBattle")
      game::startTeamBattle(device, setup, options.team.value_or(game::TeamBattleSetup{}));
    else
      game::startBattle(device, setup);
  } else if (!device.scenes().LoadScene(options.scene)) {
    err << "salvo: no scene \"" << options.scene << "\" in this build\n";
    return 2;
  }

  std::ofstream trace;
  if (options.trace) {
    trace.open(*options.trace);
    device.local<game::PhotonNetwork>().setCallTrace([&trace](int view, std::string_view name, net::ActorId sender, double t) {
      trace << nlohmann::json{{"t", t}, {"view", view}, {"name", name}, {"sender", sender}}.dump() << '\n';
    });
  }
  std::optional<game::BattleReport> taken;
  std::optional<float> scuttleAt = options.scuttleAt;

  using Clock = std::chrono::steady_clock;
  const float dt = device.options().frameTime;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
  const int frames = static_cast<int>(options.seconds / dt + 0.5f);
  // Frames of a fixed length, kept in step with the wall clock: a late frame is made up
  // for at once (the ships sail by game time, the other players by real time), and only a
  // long stall is given up on.
  auto next = Clock::now();
  // The tutorial and the levels are played offline: nobody to keep pace with, so their
  // frames run flat out.
  const bool paced = options.scene != "Tutorial" && !level;
  for (int i = 0; i < frames;) {
    auto now = Clock::now();
    if (paced && now < next) {
      std::this_thread::sleep_until(next);
      continue;
    }
    if (now - next > std::chrono::milliseconds(250)) next = now;
    if (options.script && options.script->tick(device, {}) != UiScript::State::Running) break;
    device.step(dt);
    if (level && game::levelOutcome(device) != game::LevelOutcome::Playing) break;
    if (engine::Application::of(device).quitRequested()) break;
    if (tutorialRun && tutorialOver()) break;
    next += frame;
    ++i;
    if (scuttleAt && static_cast<float>(i) * dt >= *scuttleAt && scuttle(device)) scuttleAt.reset();
    // Nothing more to play for: the relay is out of reach, full, or gone for good.
    if (!device.local<game::PhotonNetwork>().failure().empty()) break;
    if (options.reportAt && !taken && device.local<game::PhotonNetwork>().inRoom() &&
        device.local<game::PhotonNetwork>().time() >= *options.reportAt)
      taken = game::BattleReport::Collect(device);
  }

  device.local<game::PhotonNetwork>().setCallTrace({});
  if (!options.dumpUi.empty() && !writeUiDump(device, options.dumpUi)) {
    err << "salvo: cannot write the UI tree to " << options.dumpUi.string() << '\n';
    return 2;
  }
  if (options.script) {
    UiScript::State state = options.script->tick(device, {});
    std::string why = state == UiScript::State::Failed ? options.script->error() : "";
    if (state == UiScript::State::Running && !engine::Application::of(device).quitRequested())
      why = "the ui script had not finished after " + std::to_string(static_cast<int>(options.seconds)) +
            " seconds (--seconds)";
    if (!why.empty()) {
      err << "salvo: " << why << '\n';
      device.local<game::PhotonNetwork>().Disconnect();
      return 3;
    }
  }
  if (tutorialRun && !tutorialOver()) {
    err << "salvo: the tutorial was not finished after " << static_cast<int>(options.seconds)
        << " seconds (--seconds); it stopped at: " << game::describeTutorialStep(device) << '\n';
    device.local<game::PhotonNetwork>().Disconnect();
    return 4;
  }
  if (tutorialRun) out << "Tutorial finished.\n";
  if (level) return levelResult(device, options, out, err);
  // A script that left the battle for the menu and quit there ran as asked: there is no
  // battle left to report on.
  const bool leftBattle = battle && options.script && device.scenes().activeSceneName() == "MainMenu";
  if (!battle || leftBattle) {
    device.local<game::PhotonNetwork>().Disconnect();
    return 0;
  }
  auto& net = device.local<game::PhotonNetwork>();
  const std::string error = whyNotPlaying(net, options.seconds);
  game::BattleReport report = taken ? *taken : game::BattleReport::Collect(device);
  if (error.empty())
    out << report.scoreboardText();
  else
    err << "salvo: cannot play: " << error << '\n';
  if (options.report) {
    nlohmann::json json = report.toJson();
    if (!error.empty()) json["error"] = error;
    std::ofstream file(*options.report);
    file << json.dump(2) << '\n';
    if (!file) {
      device.log().error("cannot write the report to {}", options.report->string());
      return 2;
    }
  }
  net.Disconnect();
  return error.empty() ? 0 : kCouldNotPlay;
}

}  // namespace salvo
