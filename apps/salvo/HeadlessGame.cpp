#include "HeadlessGame.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Application.h"
#include "game/match/BattleReport.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelsScene.h"
#include "game/menu/PlayerStats.h"
#include "game/scenes/GameContent.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"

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

int runHeadless(engine::Device& device, const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  engine::Device::Scope scope(device);
  const bool battle = options.scene == "BattleMap";
  const bool level = options.scene == game::kLevelsScene;
  if (level) {
    if (options.level) game::LevelPrefs::setSelectedLevel(*options.level);
    device.local<game::BattleSetup>().autopilot = device.local<game::BattleSetup>().autopilot || options.autopilot;
  }
  if (battle) {
    game::BattleSetup setup = device.local<game::BattleSetup>();
    setup.autopilot = setup.autopilot || options.autopilot;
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

  using Clock = std::chrono::steady_clock;
  const float dt = device.options().frameTime;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
  const int frames = static_cast<int>(options.seconds / dt + 0.5f);
  // Frames of a fixed length, kept in step with the wall clock: a late frame is made up
  // for at once (the ships sail by game time, the other players by real time), and only a
  // long stall is given up on.
  auto next = Clock::now();
  for (int i = 0; i < frames;) {
    auto now = Clock::now();
    if (now < next) {
      std::this_thread::sleep_until(next);
      continue;
    }
    if (now - next > std::chrono::milliseconds(250)) next = now;
    if (options.script && options.script->tick(device, {}) != UiScript::State::Running) break;
    device.step(dt);
    if (level && game::levelOutcome(device) != game::LevelOutcome::Playing) break;
    if (engine::Application::of(device).quitRequested()) break;
    next += frame;
    ++i;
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
  if (level) return levelResult(device, options, out, err);
  if (!battle) {
    device.local<game::PhotonNetwork>().Disconnect();
    return 0;
  }
  game::BattleReport report = taken ? *taken : game::BattleReport::Collect(device);
  out << report.scoreboardText();
  if (options.report) {
    std::ofstream file(*options.report);
    file << report.toJson().dump(2) << '\n';
    if (!file) {
      device.log().error("cannot write the report to {}", options.report->string());
      return 2;
    }
  }
  device.local<game::PhotonNetwork>().Disconnect();
  return 0;
}

}  // namespace salvo
