#pragma once
// One headless device with a battle's "_Scripts" object: the battle screen's map texts, the
// battle map over the game's own maps, and a match controller that counts what the map
// tells it. Time moves only when the test steps the device.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/match/BattleMap.h"
#include "game/match/MatchController.h"

namespace match_test {

struct CountingMatch : engine::Component, game::MatchController {
  int mapEnds = 0;
  int changeMaps = 0;
  double lastMapEndAt = -1.0;
  void MapEnd() override {
    ++mapEnds;
    lastMapEndAt = device().time().time;
  }
  void ChangeMap() override { ++changeMaps; }
};

class BattleFixture : public ::testing::Test {
 protected:
  BattleFixture() {
    scripts.setTag("_Scripts");
    ui.MapTimeValue = text("MapTimeValue");
    ui.GameInfoNextMapTime = text("GameInfoNextMapTime");
    battleMap = &scripts.AddComponent<game::BattleMap>();
  }

  engine::Text& text(const char* name) { return scripts.CreateChild(name).AddComponent<engine::Text>(); }

  // Steps whole frames until `seconds` of game time have passed.
  void run(double seconds) {
    const double until = device.time().time + seconds;
    while (device.time().time < until - 1e-9) device.step();
  }

  game::DateTime now() const { return battleMap->Now(); }

  engine::Device device{{.name = "battle", .logLevel = "off"}};
  engine::Device::Scope scope{device};
  engine::GameObject& scripts = device.scene().CreateGameObject("_Scripts");
  game::UI_Battle& ui = scripts.AddComponent<game::UI_Battle>();
  CountingMatch& match = scripts.AddComponent<CountingMatch>();
  game::BattleMap* battleMap = nullptr;
};

}  // namespace match_test
