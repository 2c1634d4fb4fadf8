#include "HeadlessGame.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "game/battle/ship/ShipController.h"
#include "game/match/BattleReport.h"
#include "game/scenes/GameContent.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"

namespace salvo {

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

}  // namespace

int runHeadless(engine::Device& device, const HeadlessOptions& options, std::ostream& out) {
  engine::Device::Scope scope(device);
  game::BattleSetup setup = device.local<game::BattleSetup>();
  setup.autopilot = setup.autopilot || options.autopilot;
  if (options.team)
    game::startTeamBattle(device, setup, *options.team);
  else
    game::startBattle(device, setup);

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
  for (int i = 0; i < frames;) {
    auto now = Clock::now();
    if (now < next) {
      std::this_thread::sleep_until(next);
      continue;
    }
    if (now - next > std::chrono::milliseconds(250)) next = now;
    device.step(dt);
    next += frame;
    ++i;
    if (scuttleAt && static_cast<float>(i) * dt >= *scuttleAt && scuttle(device)) scuttleAt.reset();
    if (options.reportAt && !taken && device.local<game::PhotonNetwork>().inRoom() &&
        device.local<game::PhotonNetwork>().time() >= *options.reportAt)
      taken = game::BattleReport::Collect(device);
  }

  device.local<game::PhotonNetwork>().setCallTrace({});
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
