// The desktop client's CPU time per frame at 1280 x 720 under the software renderer (Mesa's
// llvmpipe), for a full battle against a frame that only clears the screen, in the same run:
//
//   BattleFrame  one frame of the game's free-for-all battle as the game plays it: the
//                "BattleMap" scene of a device with the game's content, its room on a relay
//                running on a thread of this process, the local ship on autopilot and the
//                AI ships the room is topped up with, sailing and firing. The client's whole
//                frame (input, the device's step, drawing, the speakers, the swap) to the end
//                of the GPU's work. Every frame is 1/60 s of game time, whatever it took.
//   BattleFrameGameThread  the same, counting the CPU time of the game's thread only.
//   ClearFrame   the same renderer drawing a device whose camera only clears the screen.
//
// CPU time is the whole process's (the software renderer draws on threads of its own, and
// the relay has its thread). Printed: what the renderer drew, the ships sailing and the
// balls in flight over five seconds of battle and the heap allocations of those frames,
// then both times and their ratio. `--picture=FILE` also writes one battle frame as a PNG.
// Without a display the window opens through EGL (SDL_VIDEODRIVER=offscreen); the speakers
// are SDL's silent ones unless SDL_AUDIODRIVER says otherwise. The device keeps its
// preferences in memory: the player's own data is never touched.

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "HeapCounter.h"
#include "client/Client.h"
#include "client/Gl.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/scenes/GameContent.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"
#include "net/Clock.h"
#include "net/EnetTransport.h"
#include "net/Relay.h"
#include "platform/Paths.h"


namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;
// The warm-up: the battle plays undrawn until the room is full and the captains fire (their
// first volleys come 5 to 10 s after they are placed, and only within range), then is drawn
// until every mesh is uploaded, the glyphs made and the particles at their working number.
constexpr int kUndrawnFrames = 30 * 60;
constexpr int kDrawnFrames = 2 * 60;
// The frames over which allocations, ships and balls are counted.
constexpr int kCountedFrames = 5 * 60;

// The room relay on a thread of this process, on a free loopback port, as the game embeds one.
class LocalRelay {
 public:
  bool start() {
    auto transport = net::EnetTransport::listen("127.0.0.1", 0, 16);
    if (!transport) return false;
    port_ = transport->port();
    net::RelayOptions options;
    options.log = std::make_shared<spdlog::logger>("relay", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    options.log->set_level(spdlog::level::warn);
    relay_ = std::make_unique<net::Relay>(std::move(transport), clock_, options);
    thread_ = std::thread([r = relay_.get()] { r->run(2); });
    return true;
  }
  ~LocalRelay() {
    if (!relay_) return;
    relay_->stop();
    thread_.join();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  net::SteadyClock clock_;
  std::unique_ptr<net::Relay> relay_;
  std::thread thread_;
  std::uint16_t port_ = 0;
};

struct Census {
  int ships = 0;  // placed in the battle, above the sea
  int balls = 0;  // in flight, of every kind
};

struct Stage {
  LocalRelay relay;
  Device battle{{.name = "salvo", .seed = 7, .logLevel = "warn"}};
  Device empty{{.name = "clear", .logLevel = "warn"}};
  std::unique_ptr<client::Client> client;  // drawing `battle`; goes before the devices

  bool open() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!relay.start()) {
      std::fprintf(stderr, "no relay: no free UDP port on the loopback\n");
      return false;
    }
    {
      // The game's device as the game makes it, less the store file: without one a device
      // keeps its preferences in memory.
      Device::Scope scope(battle);
      battle.setDeviceId("render-frame-bench");
      battle.local<game::PhotonNetwork>().configure({.relayAddress = relay.address(), .log = battle.log().clone("net")});
      game::registerGameContent(battle, platform::contentDirectory(platform::processEnvironment()));
      // The game's usual ten-minute map, so that the run ends before the map does.
      game::startBattle(battle, {.autopilot = true, .mapSeconds = 600});
    }
    auto c = client::Client::open(battle, {.width = kWidth, .height = kHeight, .hidden = true, .vsync = false});
    if (!c) {
      std::fprintf(stderr, "no window: %s\n", c.error().message.c_str());
      return false;
    }
    client = std::move(c.value());
    Device::Scope scope(empty);
    auto& cam = empty.scene().CreateGameObject("Main Camera");
    cam.setTag("MainCamera");
    cam.AddComponent<Camera>().clearFlags = CameraClearFlags::SolidColor;
    return true;
  }

  void play() {
    battle.step(kFrame);
    client->renderer().update(battle);
  }
  void battleFrame() {
    client->frame(kFrame);
    client->window().swap();
    glFinish();
  }
  void clearFrame() {
    empty.step(kFrame);
    client->renderer().render(empty, kWidth, kHeight);
    client->renderer().present();
    client->window().swap();
    glFinish();
  }

  Census census() {
    Device::Scope scope(battle);
    Census c;
    for (const auto& ship : game::App42Data::ALL_SHIPS())
      c.ships += ship && ship->activeInHierarchy() && ship->transform().position().y > -10.0f;
    if (auto* fx = game::ParticleEfects::Instance())
      for (const auto* pool : {&fx->LongRangeBalls, &fx->HarpoonBalls, &fx->ShortRangeBalls})
        for (const auto& ball : *pool) c.balls += ball && ball->activeSelf();
    return c;
  }
};

// Keeps each benchmark's CPU and wall time per iteration for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::pair<double, double>> times;  // name -> (cpu, real) in ms
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        std::string name = r.benchmark_name();
        times[name.substr(0, name.find('/'))] = {r.GetAdjustedCPUTime(), r.GetAdjustedRealTime()};
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string picturePath;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--picture=", 10) == 0)
      picturePath = argv[i] + 10;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  Stage stage;
  if (!stage.open()) return 1;
  for (int i = 0; i < kUndrawnFrames; ++i) stage.play();
  for (int i = 0; i < kDrawnFrames; ++i) stage.battleFrame();
  const client::RenderStats& drawn = stage.client->renderer().stats();
  std::printf("renderer: %s; battle frame: %d meshes drawn, %d culled, %zu particles, %d UI quads, %d draw calls\n",
              stage.client->window().glRenderer().c_str(), drawn.meshesDrawn, drawn.meshesCulled, drawn.particles,
              drawn.uiQuads, drawn.drawCalls);
  if (!picturePath.empty()) {
    client::Image image;
    stage.client->renderer().readPixels(image);
    auto written = client::writePng(image, picturePath);
    std::printf("%s\n", written ? ("picture written to " + picturePath).c_str() : written.error().message.c_str());
  }

  // Counted before the clear frames: while those run, the battle's device is not stepped.
  std::size_t allocated = 0;
  int ships = 0, fewestShips = std::numeric_limits<int>::max(), balls = 0, mostBalls = 0;
  for (int i = 0; i < kCountedFrames; ++i) {
    std::size_t before = bench::operatorNews();
    stage.battleFrame();
    allocated += bench::operatorNews() - before;
    Census c = stage.census();
    ships += c.ships, balls += c.balls;
    fewestShips = std::min(fewestShips, c.ships), mostBalls = std::max(mostBalls, c.balls);
  }
  const double counted = kCountedFrames;
  std::printf("battle from %d to %d s: %.1f ships sailing (at least %d), %.1f balls in flight (at most %d)\n",
              (kUndrawnFrames + kDrawnFrames) / 60, (kUndrawnFrames + kDrawnFrames + kCountedFrames) / 60, ships / counted,
              fewestShips, balls / counted, mostBalls);

  benchmark::RegisterBenchmark("BattleFrame", [&](benchmark::State& state) {
    for (auto _ : state) stage.battleFrame();
  })->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
  // The same frame with the CPU time of the game's own thread only: the game and the
  // renderer's calls, without the rasteriser's threads or the relay's.
  benchmark::RegisterBenchmark("BattleFrameGameThread", [&](benchmark::State& state) {
    for (auto _ : state) stage.battleFrame();
  })->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ClearFrame", [&](benchmark::State& state) {
    for (auto _ : state) stage.clearFrame();
  })->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);

  auto battle = summary.times.find("BattleFrame"), clear = summary.times.find("ClearFrame");
  if (battle != summary.times.end() && clear != summary.times.end()) {
    std::printf("battle frame: %.2f ms CPU (%.2f ms wall); clear frame: %.2f ms CPU (%.2f ms wall); ratio %.1f CPU, %.1f wall\n",
                battle->second.first, battle->second.second, clear->second.first, clear->second.second,
                battle->second.first / clear->second.first, battle->second.second / clear->second.second);
  }
  auto own = summary.times.find("BattleFrameGameThread");
  if (own != summary.times.end()) std::printf("battle frame on the game's thread: %.2f ms CPU\n", own->second.first);
  std::printf("battle frame heap allocations over those 5 s: %.2f per frame\n", static_cast<double>(allocated) / counted);
  benchmark::Shutdown();
  return 0;
}
