#pragma once
// One headless device in the main menu, built from the shipped screen files, with the other
// scenes stood in by recorders: a test sees which scene the menu asked for, and presses the
// menu's buttons through the event system as a player does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDump.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/menu/MainMenu.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/Settings.h"
#include "game/scenes/BattleTemplates.h"
#include "game/scenes/MainMenuScene.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"

namespace menu_test {

using engine::GameObject;
using engine::Vector2;

class MenuDevice {
 public:
  // `scenes`: the other scenes this build has ("BattleMap", "TeamBattle", "Tutorial").
  explicit MenuDevice(std::vector<std::string> scenes = {"BattleMap"}) : device({.name = "menu", .logLevel = "off"}) {
    engine::Device::Scope scope(device);
    game::registerBattleTemplates(device);
    EXPECT_TRUE(game::registerShipTemplates(device));
    device.scenes().Register("MainMenu", 0, [this](engine::Scene& s) { faults = game::buildMainMenuScene(s); });
    int index = 2;
    for (const std::string& name : scenes)
      device.scenes().Register(name, index++, [this, name](engine::Scene& s) {
        loaded.push_back(name);
        s.CreateGameObject(name);
      });
  }

  template <class Fn>
  auto on(Fn fn) {
    engine::Device::Scope scope(device);
    return fn();
  }

  // Opens the menu (with what the test stored beforehand) and runs its first frames.
  void open() {
    on([&] { device.scenes().LoadScene("MainMenu"); });
    frames(3);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) device.step();
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  GameObject* find(const std::string& path) {
    return on([&]() -> GameObject* {
      engine::Transform* root = nullptr;
      for (engine::Transform* r : device.scene().rootTransforms())
        if (r->gameObject().name() == "MainMenu") root = r;
      if (!root) return nullptr;
      engine::Transform* t = root->Find(path);
      return t ? &t->gameObject() : nullptr;
    });
  }
  GameObject& at(const std::string& path) {
    GameObject* o = find(path);
    if (!o) throw std::runtime_error("no object MainMenu/" + path);
    return *o;
  }
  bool shown(const std::string& path) {
    GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& path) { return at(path).GetComponent<engine::Text>()->text(); }
  game::MainMenu& mainMenu() {
    return *on([&] { return device.scene().FindObjectOfType<game::MainMenu>(); });
  }

  // A tap at the centre of the object, through the device's input and event system.
  void click(const std::string& path) {
    Vector2 centre = on([&] { return engine::RectTransform::Of(at(path)).screenRect().center(); });
    tap(centre);
  }
  void tap(Vector2 screen) {
    engine::InputState& input = engine::Input::of(device);
    input.TouchDown(3, screen);
    frames(1);
    input.TouchUp(3, screen);
    frames(1);
  }
  void drag(Vector2 from, Vector2 to, int steps = 6) {
    engine::InputState& input = engine::Input::of(device);
    input.TouchDown(4, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      input.TouchMove(4, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      frames(1);
    }
    input.TouchUp(4, to);
    frames(1);
  }
  void backKey() {
    engine::Input::of(device).KeyPress(engine::KeyCode::Escape);
    frames(2);
  }
  bool quit() { return engine::Application::of(device).quitRequested(); }

  engine::Device device;
  std::vector<engine::UiFault> faults;
  std::vector<std::string> loaded;  // the other scenes loaded, in order
};

}  // namespace menu_test
