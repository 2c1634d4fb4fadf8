// salvo: the game. In a window by default; `--headless` plays without window, GPU or sound;
// `salvo prefs ...` reads and writes the preference store as the game does.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "GameDevice.h"
#include "HeadlessGame.h"
#include "PrefsCommand.h"
#include "UiScript.h"
#include "engine/core/Application.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiDump.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelsScene.h"
#include "game/menu/PlayerStats.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/TeamBattleScene.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/Constants.h"
#include "game/shared/PhotonNetwork.h"
#ifdef SALVO_WITH_WINDOW
#include "client/Client.h"
#endif

namespace {

// Parses the command line, then either hands over to the prefs subcommand or builds one game
// device and plays on it, headless or in a window. The choices made on the way, such as scene,
// battle setup, team setup and script, are settled before the device starts its first scene,
// because both ways of playing take them from there. The headless path returns the result of
// runHeadless. The window path starts the scene itself, runs the client loop and then checks the
// dump, the loop's result and the script in that order. Exit code 2 means the run could not be set
// up or played, 3 that a window script failed.
bool hasDisplay() {
  // getenv gives null for an unset variable, so each pointer is tested before its first character.
  // An empty value counts as no display: DISPLAY="" with WAYLAND_DISPLAY="wayland-0" gives true,
  // both empty give false.
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Salvo, a naval battle game"};
  salvo::GameOptions options;
  app.add_option("--config", options.configFile, "settings file (default: salvo.json in the config directory)");
  bool headless = false;
  std::string name;
  float seconds = 60.0f;
  bool autopilot = false;
  // The optionals stay empty unless their flag is given, so the scene choice below can tell an
  // absent option from any value the user typed.
  std::optional<std::filesystem::path> report;
  std::optional<double> reportAt;
  std::optional<std::filesystem::path> trace;
  // Zero means not given. The options accept positive numbers only, so a typed value can't be
  // mistaken for it.
  int mapSeconds = 0;
  int pauseSeconds = 0;
  std::filesystem::path screenshot;
  int screenshotFrames = 120;
  std::string sceneName;
  std::filesystem::path uiScriptFile;
  std::filesystem::path dumpUiFile;
  std::string screenSize = "1280x720";
  std::string mode = "ffa";
  std::string ship;
  std::optional<float> scuttleAt;
  std::optional<int> level;
  app.add_flag("--headless", headless, "play without a window: no GPU, no sound");
  app.add_option("--name", name, "the captain's name (stored as the player's name)");
  app.add_option("--mode", mode, "the battle to join: ffa (free-for-all) or team (red against blue)")
      ->check(CLI::IsMember({"ffa", "team"}))
      ->capture_default_str();
  // IsMember gets its own vector built from SHIPS, so a name outside that list is refused during
  // parsing, before it could be stored as the current ship.
  app.add_option("--ship", ship, "the ship to sail (stored as the current ship)")->check(CLI::IsMember(std::vector<std::string>(game::Constants::SHIPS.begin(), game::Constants::SHIPS.end())));
  app.add_option("--scuttle-at", scuttleAt, "headless: the local ship runs aground this many seconds into the run (testing)")
      ->check(CLI::PositiveNumber);
  app.add_option("--relay", options.relay, "the room relay, HOST:PORT (default: the settings', else one started here)");
  // The option itself is kept because the value alone can't show whether the user typed 60 or left
  // the default. Its count() decides later whether a level run may be lengthened to 600 seconds.
  CLI::Option* secondsOption =
      app.add_option("--seconds", seconds, "headless: how long to play (a level: 600 game seconds, played flat out)")
          ->check(CLI::PositiveNumber)
          ->capture_default_str();
  app.add_flag("--autopilot", autopilot, "a captain sails and fires the local ship");
  app.add_option("--report", report, "headless: write what this device knows of the battle as JSON at the end");
  app.add_option("--report-at", reportAt, "headless: take the report when the server time reaches this many seconds");
  app.add_option("--trace", trace, "headless: write every call received as a JSON line to this file");
  app.add_option("--seed", options.seed, "the device's random seed (default: from the clock)");
  app.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  app.add_option("--map-seconds", mapSeconds, "length of every map, the first included (testing)")->check(CLI::PositiveNumber);
  app.add_option("--pause-seconds", pauseSeconds, "the pause between maps (testing)")->check(CLI::PositiveNumber);
  app.add_option("--screenshot", screenshot, "render frames off screen and write the last one to this PNG");
  app.add_option("--frames", screenshotFrames, "with --screenshot: how many frames to run first")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--scene", sceneName,
                 "the scene to start in (default MainMenu; BattleMap, or TeamBattle with --mode team, with "
                 "--autopilot, --report, --report-at, --trace or --screenshot)");
  app.add_option("--ui-script", uiScriptFile, "drive the screens from this file of JSON lines (docs/menu.md)")
      ->check(CLI::ExistingFile);
  app.add_option("--dump-ui", dumpUiFile, "at exit, write the scene's UI tree as JSON to this file");
  app.add_option("--level", level, "with --scene \"BattleMap 1\": the level to play (stored as the level chosen)")
      ->check(CLI::PositiveNumber);
  app.add_option("--screen", screenSize, "headless: the screen size, WxH")->capture_default_str();
  salvo::PrefsRequest prefs;
  CLI::App& prefsCommand = salvo::addPrefsCommand(app, prefs);
  // The macro returns from main on a parse error and also for --help, so everything below works
  // with options that passed their checks.
  CLI11_PARSE(app, argc, argv);

  const platform::Environment env = platform::processEnvironment();
  // The prefs subcommand ends here, before a script is read or a game device is made.
  if (prefsCommand.parsed()) return salvo::runPrefsCommand(prefs, options.configFile, env, std::cout, std::cerr);

  const bool wantsScreenshot = !screenshot.empty();
  // A screenshot run is left out of the fallback: it renders through a hidden window and must not
  // silently turn headless.
  if (!headless && !wantsScreenshot && !hasDisplay()) {
    headless = true;
    // Plain `salvo` without a display plays the autopilot battle; a script or a named
    // scene runs as asked, without the window.
    if (uiScriptFile.empty() && dumpUiFile.empty() && sceneName.empty()) {
      std::cout << "No display here: playing a " << seconds << "-second battle against AI ships without a window.\n";
      // Setting autopilot here also steers the scene choice below. Plain `salvo` with no display
      // becomes a 60-second run in BattleMap, or in TeamBattle with --mode team, instead of
      // waiting in MainMenu.
      autopilot = true;
    }
  }

  // Battle options mean a battle; anything else starts in the menu.
  if (sceneName.empty())
    sceneName = autopilot || report || reportAt || trace || wantsScreenshot || scuttleAt
                    ? (mode == "team" ? "TeamBattle" : "BattleMap")
                    : "MainMenu";
  int screenWidth = 0, screenHeight = 0;
  // Both numbers must be read and be positive: "1280x720" gives 2 fields and passes, "1280" gives
  // 1 and fails, "0x720" gives a width of 0 and fails. The check applies to window runs too,
  // though only the headless path uses the size.
  if (std::sscanf(screenSize.c_str(), "%dx%d", &screenWidth, &screenHeight) != 2 || screenWidth <= 0 || screenHeight <= 0) {
    std::cerr << "salvo: --screen takes WIDTHxHEIGHT in pixels, such as 1280x720\n";
    return 2;
  }
  std::optional<salvo::UiScript> script;
  if (!uiScriptFile.empty()) {
    // Load checks the whole script, so a bad line ends the program before makeGameDevice is
    // called.
    auto loaded = salvo::UiScript::Load(uiScriptFile);
    if (!loaded) {
      std::cerr << "salvo: " << loaded.error().message << '\n';
      return 2;
    }
    // The script lives in main because both paths borrow it: headless by pointer, the window by a
    // reference captured in the frame callback. It must outlast either run.
    script = std::move(loaded.value());
  }

  auto game = salvo::makeGameDevice(options, env);
  if (!game) {
    std::cerr << "salvo: " << game.error().message << '\n';
    return 2;
  }
  // This is a borrowed reference. `game` owns the device and has to stay alive for as long as it
  // is used.
  engine::Device& device = *game.value().device;
  {
    // The setters below take no device argument, so they are called inside a scope for this one.
    // Both values are stored before any scene starts.
    engine::Device::Scope scope(device);
    if (!name.empty()) game::PlayerStats::setIME(name);
    if (!ship.empty()) game::SecurePlayerPrefs::Set(game::keys::TrenutniBrod, ship);
  }
  game::BattleSetup setup{.autopilot = autopilot};
  // Values are copied only when given; otherwise BattleSetup keeps its own defaults.
  if (mapSeconds > 0) setup.mapSeconds = mapSeconds;
  if (pauseSeconds > 0) setup.pauseSeconds = pauseSeconds;

  // Team rooms take their size from the settings, whether started here or from the menu.
  const std::optional<game::TeamBattleSetup> team = game::TeamBattleSetup{
      .players = game.value().settings.teamBattle.players,
      .fillStepSeconds = static_cast<float>(game.value().settings.teamBattle.fillStepSeconds)};
  device.local<game::TeamBattleSetup>() = *team;

  if (headless) {
    device.local<game::BattleSetup>() = setup;
    // The last levels take the scripted player minutes of game time; offline, they pass in seconds.
    if (sceneName == game::kLevelsScene && secondsOption->count() == 0) seconds = 600.0f;
    engine::Screen::of(device) = {screenWidth, screenHeight};
    // The level goes along as an option here, while the window path stores it itself. A null
    // script pointer means there is none to run.
    return salvo::runHeadless(device,
                              {.seconds = seconds, .autopilot = autopilot, .report = report, .reportAt = reportAt,
                               .trace = trace, .scene = sceneName, .script = script ? &*script : nullptr,
                               .dumpUi = dumpUiFile, .team = team, .scuttleAt = scuttleAt, .level = level},
                              std::cout, std::cerr);
  }
#ifdef SALVO_WITH_WINDOW
  {
    engine::Device::Scope scope(device);
    // The chosen level has to be stored before LoadScene below, so that the scene starts with it
    // already in place.
    if (level) game::LevelPrefs::setSelectedLevel(*level);
    device.local<game::BattleSetup>() = setup;
    // Only LoadScene reports an unknown name. The two battle starters return nothing that is
    // checked here, so the flag stays true for them.
    bool loaded = true;
    if (sceneName == "BattleMap")
      game::startBattle(device, setup);
    else if (sceneName == "TeamBattle")
      game::startTeamBattle(device, setup, *team);
    else
      loaded = device.scenes().LoadScene(sceneName);
    if (!loaded) {
      std::cerr << "salvo: no scene \"" << sceneName << "\" in this build\n";
      return 2;
    }
  }
  const platform::WindowSettings& w = game.value().settings.window;
  client::RunOptions run;
  // A screenshot overrides the fullscreen setting and hides the window, whatever the settings file
  // says.
  run.window = {.width = w.width, .height = w.height, .fullscreen = w.fullscreen && !wantsScreenshot,
                .hidden = wantsScreenshot};
  if (wantsScreenshot) {
    run.screenshot = screenshot;
    run.screenshotFrames = screenshotFrames;
  }
  // Polled by the client loop, so a quit requested inside the game ends the run.
  run.keepRunning = [&device] { return !engine::Application::of(device).quitRequested(); };
  if (script)
    run.beforeEachFrame = [&script](client::Client& c, engine::Device& d) {
      // The lambda fits the client's writer to the script's Screenshot type. The result decides
      // whether the loop goes on: Running continues, Failed stops, and Finished stops only after a
      // "quit" step.
      auto state = script->tick(d, [&c](const std::filesystem::path& file) { return c.writeScreenshot(file); });
      // A script that ends without quitting leaves the game to the player.
      return state == salvo::UiScript::State::Running || (state == salvo::UiScript::State::Finished && !script->quitRequested());
    };
  auto played = client::run(device, run);
  // The tree is written before the loop's result is looked at, so a run that failed still leaves
  // its dump. If the dump can't be written, that error is the one reported.
  if (!dumpUiFile.empty() && !salvo::writeUiDump(device, dumpUiFile)) {
    std::cerr << "salvo: cannot write the UI tree to " << dumpUiFile.string() << '\n';
    return 2;
  }
  if (!played) {
    std::cerr << "salvo: " << played.error().message << '\n';
    return 2;
  }
  // A failed script ends the loop through the frame callback without making `played` an error, so
  // its message has to be looked for separately. The code 3 sets it apart from the other failures.
  if (script && !script->error().empty()) {
    std::cerr << "salvo: " << script->error() << '\n';
    return 3;
  }
  {
    // Reached once the loop, the dump and the script have all succeeded. Disconnect runs inside a
    // scope, as the calls before the run do.
    engine::Device::Scope scope(device);
    device.local<game::PhotonNetwork>().Disconnect();
  }
  return 0;
#else
  // Without window support, whatever was not made headless above ends here.
  std::cerr << "salvo: this build has no window; run with --headless\n";
  return 2;
#endif
}
